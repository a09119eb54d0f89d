#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/writer_options.hpp"
#include "korvane/module.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/sub_system.hpp"
#include "svd/model/device.hpp"

namespace tessaly {

// Where a conversion sends the device, chosen once before the peripherals are written: both
// take the same calls, so the converter has one loop for both.

/// The `Top` and `IPCore` documents as texts.
class TextDocuments {
public:
    TextDocuments(std::string& top, std::vector<std::string>& modules)
        : m_top(top), m_modules(modules) {}

    void Top(const device& top, const WriterOptions& options);
    void Add(Peripheral& peripheral, std::size_t index, const WriterOptions& options);
    void Finish(const std::string&) {}

private:
    std::string& m_top;
    std::vector<std::string>& m_modules;
};

/// The model that loading those documents would give, built straight into `model`. Derived
/// peripherals and array elements hold their base's registers block itself, so their bodies
/// are equal: each block's body is built once and copied, with the warnings its writing gave.
class ModelDocuments {
public:
    explicit ModelDocuments(korvane::QuarlinXML& model) : m_model(model) {}

    void Top(const device& top, const WriterOptions& options);
    void Add(Peripheral& peripheral, std::size_t index, const WriterOptions& options);
    /// Hands the modules to the model of device `deviceName`.
    void Finish(const std::string& deviceName);

private:
    struct BuiltBody {
        std::size_t module = 0;
        korvane::DiagnosticList warnings;
    };

    korvane::QuarlinXML& m_model;
    std::vector<korvane::SubSystem> m_subSystems;
    std::vector<korvane::Module> m_modules;
    std::unordered_map<const Registers*, BuiltBody> m_bodies;
};

}  // namespace tessaly
