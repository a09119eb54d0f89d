// The model that build fills straight from the converted SVD model must be the model that
// loading convert's documents gives, element for element, and the direct path must refuse what
// the built-in schemas refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "convert/module_model_builder.hpp"
#include "convert/top_model_builder.hpp"
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

namespace {
namespace fs = std::filesystem;

// An absent text prints as <absent> and an empty one as two quotes, so a model that sets a name to
// "" does not compare equal to one that leaves it unset.
std::string Text(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "<absent>";
}

// Walks the items in stored order and calls itself for nested slices one depth further in. The
// order and the nesting therefore become part of the text, and two models with the same slices in
// another order or at another level give different descriptions.
void DescribeSlices(std::ostream& out, const korvane::SubModule& slices, int depth) {
    const std::string indent(2 * depth, ' ');
    out << indent << "slices " << Text(slices.Name()) << "\n";
    for (const auto& item : slices.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<korvane::SubModule>>(&item)) {
            DescribeSlices(out, **nested, depth + 1);
            continue;
        }
        // Nested slices were dealt with above, so the item must hold a container here. std::get
        // throws std::bad_variant_access for any other alternative instead of passing over it.
        const auto& slice = *std::get<std::unique_ptr<korvane::SubModuleContainer>>(item);
        out << indent << "  slice " << slice.offset() << " " << slice.access() << " "
            << slice.size() << " " << Text(slice.Name) << "\n";
        // A slice without registers still leaves its own line, so its presence is compared even
        // though nothing follows below it. Fields and values that are missing further down are
        // handled the same way.
        if (!slice.registers) continue;
        for (const korvane::Register& reg : slice.registers->Items) {
            out << indent << "    register " << Text(reg.ShortName) << " " << Text(reg.LongName())
                << " " << reg.offset() << " " << reg.size() << "\n";
            if (!reg.Fields) continue;
            for (const korvane::Field& field : reg.Fields->Items) {
                out << indent << "      field " << Text(field.ShortName) << " "
                    << Text(field.LongName()) << " " << field.range() << " "
                    << Text(field.mAccess()) << " " << Text(field.mRGAccess()) << " "
                    << Text(field.mModifiedWriteValues()) << "\n";
                if (!field.Values) continue;
                for (const korvane::FieldValuesEntry& entry : field.Values->Items) {
                    out << indent << "        value " << entry.Value() << " "
                        << Text(entry.Description()) << "\n";
                }
            }
        }
    }
}

// Same scheme as DescribeSlices: nested subsystems recurse with a deeper indent, and an instance
// gives one line with its id and base address as text.
void DescribeSubSystem(std::ostream& out, const korvane::SubSystem& sub, int depth) {
    const std::string indent(2 * depth, ' ');
    out << indent << "subsystem " << Text(sub.Name()) << "\n";
    for (const auto& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<korvane::SubSystem>>(&item)) {
            DescribeSubSystem(out, **nested, depth + 1);
            continue;
        }
        const auto& c = *std::get<std::unique_ptr<korvane::SubSystemContainer>>(item);
        out << indent << "  instance " << Text(c.id) << " " << Text(c.base) << " "
            << Text(c.ShortName()) << " " << Text(c.LongName()) << "\n";
    }
}

// Every text and number that loading sets, one element a line.
std::string Describe(const korvane::QuarlinXML& model) {
    std::ostringstream out;
    out << "model " << model.mName << "\n";
    for (const korvane::SubSystem& sub : model.mSubSystems) DescribeSubSystem(out, sub, 0);
    for (const korvane::Module& module : model.mComponents) {
        out << "module " << Text(module.id) << " " << Text(module.ShortName) << " "
            << Text(module.LongName) << " " << Text(module.DerivedFrom) << "\n";
        // Depth 1 indents the slices below their module's line. A module without slices prints
        // that line alone, which keeps it distinct from one whose slices are present but empty.
        if (module.SubModules) DescribeSlices(out, *module.SubModules, 1);
    }
    return out.str();
}

// One set of conversion options. The format travels in the settings, while the letter case and the
// label mode are arguments of the convert calls. Both paths must get the same set, or their models
// could differ for that reason alone.
struct Options {
    const char* name;
    korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat format;
    bool upperCase;
    int labelMode;
};

// Runs each SVD file below the data directory through both paths, once per option set. The two
// paths must agree on whether the input is refused, and where both take it their descriptions must
// be equal.
TEST(DirectModel, IsTheModelThatLoadingTheDocumentsGives) {
    using Format = korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat;
    // The three sets give each listed format, each label mode from 0 to 2 and both letter cases a
    // turn, without the cost of running every combination on every file.
    const std::vector<Options> optionSets{{"plain", Format::Decimal, false, 0},
                                          {"hex upper", Format::Hexadecimal, true, 2},
                                          {"bin name", Format::Binary, false, 1}};
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(KORVANE_TESTS_DIR) / "data")) {
        if (e.path().extension() == ".svd") files.push_back(e.path());
    }
    // Directory iteration has no specified order, so sorting makes the files run, and the first
    // failure appear, in the same order each time.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    // The same zero-filled time goes into every LoadXMLs call of this test, so no clock reading is
    // passed in.
    const std::tm when{};
    std::size_t compared = 0;
    for (const fs::path& svd : files) {
        for (const Options& o : optionSets) {
            SCOPED_TRACE(svd.string() + " " + o.name);
            korvane::QuarlinXMLCompilationSettings settings;
            settings.bitfieldValuesFormat = o.format;
            bool loadedFailed = false;
            // Declared outside the try block because the comparison further down needs the model
            // after the converter is gone.
            korvane::QuarlinXML loaded;
            try {
                tessaly::SvdToXmlConverter converter(settings);
                converter.convertToXMLWithSchemaText(svd.string(), tessaly::BuiltinSvdSchema(),
                                                     nullptr, nullptr, o.upperCase, o.labelMode);
                loaded.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                                converter.m_TopXMLID.value_or(""), "", nullptr, nullptr, "perx.p",
                                when);
            } catch (const std::exception&) {
                loadedFailed = true;
            }
            // The second path makes one call that fills the model, with no LoadXMLs step. It gets
            // a converter of its own, so nothing from the first conversion is carried over.
            bool directFailed = false;
            korvane::QuarlinXML direct;
            try {
                tessaly::SvdToXmlConverter converter(settings);
                converter.convertToModelWithSchemaText(svd.string(), tessaly::BuiltinSvdSchema(),
                                                       nullptr, nullptr, o.upperCase, o.labelMode,
                                                       direct);
            } catch (const std::exception&) {
                directFailed = true;
            }
            // Only the fact of failing is compared, not the message or the exception type. Being
            // an ASSERT, a disagreement ends the whole test, and later files are not tried.
            ASSERT_EQ(loadedFailed, directFailed);
            if (loadedFailed) continue;
            EXPECT_EQ(Describe(direct), Describe(loaded));
            ++compared;
        }
    }
    // If both paths refused every file, each round would agree and skip the comparison. This check
    // keeps such a run from passing without having compared a single model.
    EXPECT_GT(compared, 0u);
}

using Events = std::function<void(tessaly::DocumentSink&)>;

// A module document around `registerPart`, sent element by element.
Events ModuleAround(const Events& registerPart) {
    // The part is captured by value, so the returned function can outlive the argument it was made
    // from. The part runs while Register is still open: it has to close each element it starts, or
    // the end calls below would close the wrong ones.
    return [registerPart](tessaly::DocumentSink& out) {
        out.StartElement("IPCore");
        out.Element("id", "xml0");
        out.Element("ShortName", "P");
        out.Element("LongName", "");
        out.StartElement("Slices");
        out.Attribute("Name", "");
        out.StartElement("Slice");
        out.Attribute("offset", "0x0");
        out.Attribute("access", "read-write");
        out.Attribute("size", "4");
        out.StartElement("Registers");
        out.StartElement("Register");
        out.Attribute("offset", "0x0");
        out.Attribute("size", "4");
        registerPart(out);
        // Five ends match the five starts above, innermost first: Register, Registers, Slice,
        // Slices, IPCore.
        out.EndElement();
        out.EndElement();
        out.EndElement();
        out.EndElement();
        out.EndElement();
    };
}

// A named sequence of events that a fresh ModuleModelBuilder must refuse. The name is printed when
// the expected exception does not come.
struct RefusalCase {
    const char* name;
    Events events;
};

// Peripherals that hold one registers block get one body built and copied; every copy must
// still be its own module and give the warnings that writing its body gives.
TEST(DirectModel, PeripheralsSharingABlockGiveEveryModuleAndEveryWarning) {
    const std::string svd =
        (fs::path(KORVANE_TESTS_DIR) / "data/svd/convert/shared_bodies.svd").string();
    const std::tm when{};
    // Keeps, in their order, the lines that begin with one of the two prefixes. rfind with
    // position 0 can match only at the start of the line, so a prefix occurring later in a message
    // does not count.
    const auto warnings = [](const korvane::MessageQueue& queue) {
        korvane::MessageQueue kept;
        for (const std::string& line : queue) {
            if (line.rfind("Warning: Bitfield", 0) == 0 || line.rfind("Loading module", 0) == 0) {
                kept.push_back(line);
            }
        }
        return kept;
    };
    korvane::QuarlinXMLCompilationSettings settings;
    std::mutex mutex;
    korvane::MessageQueue loadedQueue;
    korvane::QuarlinXML loaded;
    {
        // The enclosing block ends this converter's life before the second one of the same name is
        // made, while the loaded model and its queue stay for the comparison.
        tessaly::SvdToXmlConverter converter(settings);
        converter.convertToXMLWithSchemaText(svd, tessaly::BuiltinSvdSchema(), &loadedQueue, &mutex,
                                             false, 0);
        loaded.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                        converter.m_TopXMLID.value_or(""), "", &loadedQueue, &mutex, "perx.p",
                        when);
    }
    korvane::MessageQueue directQueue;
    korvane::QuarlinXML direct;
    tessaly::SvdToXmlConverter converter(settings);
    converter.convertToModelWithSchemaText(svd, tessaly::BuiltinSvdSchema(), &directQueue, &mutex,
                                           false, 0, direct);

    EXPECT_EQ(Describe(direct), Describe(loaded));
    // Five modules are expected: BASE, COPY, OWN and the two array elements ARR[0] and ARR[1]. An
    // array counts once per element, not once as a whole.
    ASSERT_EQ(direct.mComponents.size(), 5u);
    // Compared character for character with the queued message, so any change to the wording of
    // the message has to be made here too.
    const std::string warning =
        "Warning: Bitfield values oversizded! [file: shared_bodies.svd, bitfield: MODE, "
        "register: CR]";
    // The order counts as well as the number: each module's loading line must be followed by its
    // own warning. A warning given once for a shared body, or all warnings gathered at the end,
    // would fail.
    const korvane::MessageQueue expected{
        "Loading module 'BASE' from intermediate format",   warning,
        "Loading module 'COPY' from intermediate format",   warning,
        "Loading module 'OWN' from intermediate format",    warning,
        "Loading module 'ARR[0]' from intermediate format", warning,
        "Loading module 'ARR[1]' from intermediate format", warning};
    EXPECT_EQ(warnings(directQueue), expected);
    // For the loaded path only the number of warnings is compared, not where they stand among the
    // other messages. With the list above met, that number is five.
    const auto count = [&](const korvane::MessageQueue& queue) {
        return std::count(queue.begin(), queue.end(), warning);
    };
    EXPECT_EQ(count(directQueue), count(loadedQueue));
}

TEST(DirectModel, RefusesWhatTheModuleSchemaRefuses) {
    // Makes the inside of a register with a single field. The range is what most cases vary, and
    // inner adds further children before the field closes. The lambda copies only the pointer to
    // the range, which is enough because the callers pass string literals.
    const auto field = [](const char* range, const Events& inner) {
        return [=](tessaly::DocumentSink& out) {
            out.Element("ShortName", "R");
            out.StartElement("Fields");
            out.StartElement("Field");
            out.Attribute("range", range);
            out.Element("ShortName", "F");
            out.Element("Access", "Normal");
            out.Element("RGAccess", "Other");
            inner(out);
            out.EndElement();
            out.EndElement();
        };
    };
    const Events none = [](tessaly::DocumentSink&) {};
    // The range cases include numbers that would look good if they were cut to size: 65536 kept in
    // 16 bits is 0, and 18446744073709551617 is 2^64 + 1, which wraps to 1 in 64 bits and would
    // pass as the range 1:0. The builder must refuse them instead of wrapping.
    const std::vector<RefusalCase> cases{
        {"register name with a blank",
         ModuleAround([](tessaly::DocumentSink& out) { out.Element("ShortName", "A B"); })},
        {"register long name with a quote", ModuleAround([](tessaly::DocumentSink& out) {
             out.Element("ShortName", "R");
             out.Element("LongName", "say \"x\"");
         })},
        {"fields without a field", ModuleAround([](tessaly::DocumentSink& out) {
             out.Element("ShortName", "R");
             // The container is opened and closed with nothing in it. The problem can show only
             // when the element ends, since a Field could still have followed until then.
             out.StartElement("Fields");
             out.EndElement();
         })},
        {"bad bit range", ModuleAround(field("1-0", none))},
        {"bit range beyond 16 bits", ModuleAround(field("65536:0", none))},
        {"bit range low end beyond 16 bits", ModuleAround(field("3:65536", none))},
        {"bit range of twenty digits", ModuleAround(field("18446744073709551617:0", none))},
        {"value that is no number", ModuleAround(field("1:0",
                                                       [](tessaly::DocumentSink& out) {
                                                           out.StartElement("Values");
                                                           out.StartElement("Entry");
                                                           // The hexadecimal form is the refused text; the
                                                           // accepted entry at the end of this test has the
                                                           // decimal 1 in this place.
                                                           out.Element("Value", "0x1");
                                                           out.Element("Description", "0: OFF");
                                                           out.EndElement();
                                                           out.EndElement();
                                                       }))},
        {"values without an entry", ModuleAround(field("1:0",
                                                       [](tessaly::DocumentSink& out) {
                                                           out.StartElement("Values");
                                                           out.EndElement();
                                                       }))},
        {"unknown field access", ModuleAround([](tessaly::DocumentSink& out) {
             out.Element("ShortName", "R");
             out.StartElement("Fields");
             out.StartElement("Field");
             out.Attribute("range", "0:0");
             out.Element("ShortName", "F");
             out.Element("Access", "Sometimes");
             out.EndElement();
             out.EndElement();
         })},
        {"control character in a text", ModuleAround([](tessaly::DocumentSink& out) {
             out.Element("ShortName", "R");
             // The literal is split because a hex escape takes all hex digits that follow: "\x01b"
             // would be the single character 0x1B, not the character 1 followed by the letter b.
             out.Element("LongName", std::string("a\x01") + "b");
         })},
        {"misplaced register",
         [](tessaly::DocumentSink& out) {
             out.StartElement("IPCore");
             out.Element("id", "xml0");
             out.StartElement("Slices");
             out.Attribute("Name", "");
             // Register is opened directly below Slices, without the Slice and Registers between
             // them. The elements stay open on purpose of the case: the exception has to come from
             // one of these calls or from Take.
             out.StartElement("Register");
         }},
        // Each element's attributes are its own: a whole slice before lends none to the next.
        {"second slice without a size",
         [](tessaly::DocumentSink& out) {
             out.StartElement("IPCore");
             out.StartElement("Slices");
             out.Attribute("Name", "");
             for (const bool sized : {true, false}) {
                 out.StartElement("Slice");
                 out.Attribute("offset", "0x0");
                 out.Attribute("access", "read-write");
                 if (sized) out.Attribute("size", "4");
                 out.StartElement("Registers");
                 out.StartElement("Register");
                 out.Attribute("offset", "0x0");
                 out.Attribute("size", "4");
                 // The register is complete in both rounds, so the missing size is the only
                 // difference between the first slice and the second.
                 out.Element("ShortName", "R");
                 out.EndElement();
                 out.EndElement();
                 out.EndElement();
             }
             out.EndElement();
             out.EndElement();
         }},
        {"slice without a size",
         [](tessaly::DocumentSink& out) {
             out.StartElement("IPCore");
             out.StartElement("Slices");
             out.Attribute("Name", "");
             out.StartElement("Slice");
             out.Attribute("offset", "0x0");
             out.Attribute("access", "read-write");
             // Opening a child means that no more attributes of the slice can follow, so the
             // absence of its size is settled at this point.
             out.StartElement("Registers");
         }},
    };
    for (const RefusalCase& c : cases) {
        // Each case gets a new builder, because a refused document may leave elements open that
        // would disturb the next one.
        tessaly::ModuleModelBuilder builder;
        // Events and Take stand in one block, so the test does not fix which call refuses the
        // document. The type is fixed, though: another exception fails the case just as none
        // would.
        EXPECT_THROW(
            {
                c.events(builder);
                builder.Take();
            },
            korvane::QuarlinXMLException)
            << c.name;
    }
    // The same frame with good texts is taken.
    tessaly::ModuleModelBuilder builder;
    // Counterpart to the refusals: the frame, the field helper and the entry are the same, with
    // the range 1:0 and the value 1. If this were refused too, the cases above would prove nothing
    // about the texts they change.
    ModuleAround(field("1:0", [](tessaly::DocumentSink& out) {
        out.StartElement("Values");
        out.StartElement("Entry");
        out.Element("Value", "1");
        out.Element("Description", "1: ON");
        out.EndElement();
        out.EndElement();
    }))(builder);
    const korvane::Module module = builder.Take();
    ASSERT_TRUE(module.SubModules.has_value());
    EXPECT_EQ(module.id, "xml0");
}

// Bit ranges are read without the loader's pattern; the numbers must be the loader's.
TEST(DirectModel, BitRangesAreTheNumbersThatLoadingGives) {
    // The list covers leading zeros (007:03 must give 7 and 3), a range written low end first, and
    // 65535, the largest number that the refusal test leaves acceptable.
    for (const char* range : {"0:0", "31:0", "7:3", "007:03", "0:31", "65535:65535", "65535:0"}) {
        tessaly::ModuleModelBuilder builder;
        ModuleAround([&](tessaly::DocumentSink& out) {
            out.Element("ShortName", "R");
            out.StartElement("Fields");
            out.StartElement("Field");
            out.Attribute("range", range);
            out.Element("ShortName", "F");
            // The field ends without Access or RGAccess, so this test also relies on the builder
            // taking a field that lacks them.
            out.EndElement();
            out.EndElement();
        })(builder);
        const korvane::Module module = builder.Take();
        // The frame of ModuleAround holds one slice with one register and one field, hence index 0
        // at each level. The references point into module, which has to stay alive until the
        // comparisons are done.
        const auto& slice =
            *std::get<std::unique_ptr<korvane::SubModuleContainer>>(module.SubModules->Items[0]);
        const korvane::Field& built = slice.registers->Items[0].Fields->Items[0];
        korvane::Field loaded;
        // The loader's own setter provides the expected numbers, so the test follows the loader's
        // reading of a range and states no results of its own.
        loaded.setRange(range);
        EXPECT_EQ(built.mUpperRange, loaded.mUpperRange) << range;
        EXPECT_EQ(built.mLowerRange, loaded.mLowerRange) << range;
        EXPECT_EQ(built.range(), loaded.range()) << range;
    }
}

TEST(DirectModel, RefusesWhatTheTopSchemaRefuses) {
    // Builds the smallest top document used here, with one subsystem holding one module. Only the
    // id and the base address vary, so a refusal can be traced to one of these two.
    const auto top = [](const char* id, const char* base) {
        return [=](tessaly::DocumentSink& out) {
            out.StartElement("Top");
            out.Attribute("Name", "D");
            out.StartElement("SubSystem");
            out.Attribute("Name", "S");
            out.StartElement("Module");
            out.Attribute("id", id);
            out.Attribute("base", base);
            out.Element("ShortName", "P");
            out.EndElement();
            out.EndElement();
            out.EndElement();
        };
    };
    // Each pair carries one bad text: an id that starts with a digit, an id with a blank, a base
    // without the 0x prefix, and a prefix with no digits after it.
    for (const auto& [id, base] : std::vector<std::pair<const char*, const char*>>{
             {"1xml", "0x0"}, {"xml 0", "0x0"}, {"xml0", "40001000"}, {"xml0", "0x"}}) {
        tessaly::TopModelBuilder builder;
        EXPECT_THROW(
            {
                top(id, base)(builder);
                builder.Take();
            },
            korvane::QuarlinXMLException)
            << id << " " << base;
    }
    tessaly::TopModelBuilder builder;
    // The same document with a good id and base must be taken, which shows that the refusals come
    // from the changed texts and not from the frame.
    top("xml0", "0x40001000")(builder);
    const auto subSystems = builder.Take();
    // An ASSERT is needed because front() on an empty vector is undefined; the test has to stop
    // before the next line in that case.
    ASSERT_EQ(subSystems.size(), 1u);
    EXPECT_EQ(subSystems.front().Items.size(), 1u);
}

}  // namespace
