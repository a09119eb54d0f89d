#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class DoubleStreamWriter;

/// The one owner of indentation in the writers: lines go out after the blanks of the current
/// depth, which grows and shrinks in steps of four. The lines go to one or two streams (the tree
/// files), into a list (the menu lines), or through the dual writer of a module body, which
/// keeps the indentation of each of its streams itself.
class IndentedWriter {
public:
    /// Blanks per depth step.
    static constexpr int kStep = 4;

    /// Lines to `first`, then to `second` (either may be null), starting at `depth` blanks.
    IndentedWriter(std::ostream* first, std::ostream* second, int depth);
    /// Lines appended to `lines`, one entry per call, starting at `depth` blanks.
    IndentedWriter(std::vector<std::string>& lines, int depth);
    /// Lines through `body`, each of its streams at its own indentation.
    explicit IndentedWriter(DoubleStreamWriter& body);

    /// Writes the blanks of the current depth, then `text` (which carries its own line end).
    void Line(std::string_view text);
    /// Writes `text` as it is, without blanks.
    void Text(std::string_view text);
    /// One step deeper.
    void Deeper();
    /// One step back.
    void Shallower();
    /// Blanks before a line of the streams or the list (the dual writer counts its own).
    int Depth() const { return mDepth; }

private:
    std::ostream* mFirst = nullptr;
    std::ostream* mSecond = nullptr;
    std::vector<std::string>* mLines = nullptr;
    DoubleStreamWriter* mBody = nullptr;
    int mDepth = 0;
};

/// One step deeper for the life of the guard.
class Indent {
public:
    explicit Indent(IndentedWriter& out) : mOut(out) { mOut.Deeper(); }
    ~Indent() { mOut.Shallower(); }
    Indent(const Indent&) = delete;
    Indent& operator=(const Indent&) = delete;

private:
    IndentedWriter& mOut;
};

}  // namespace korvane
