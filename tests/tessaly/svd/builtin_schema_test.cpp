#include "tessaly/builtin_schema.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/golden.hpp"
#include "support/shared_svd.hpp"

namespace {
namespace fs = std::filesystem;

// The free function is part of the type, so the deleter holds no state and each alias below is
// fixed to the one libxml2 function that matches its object.
template <auto Release>
struct Releaser {
    template <class T>
    void operator()(T* p) const {
        Release(p);
    }
};
using DocPtr = std::unique_ptr<xmlDoc, Releaser<xmlFreeDoc>>;
using SchemaPtr = std::unique_ptr<xmlSchema, Releaser<xmlSchemaFree>>;
using SchemaParserPtr = std::unique_ptr<xmlSchemaParserCtxt, Releaser<xmlSchemaFreeParserCtxt>>;
using ValidatorPtr = std::unique_ptr<xmlSchemaValidCtxt, Releaser<xmlSchemaFreeValidCtxt>>;

// One problem as libxml2 reports it; `where` is the path of the element it names.
struct Problem {
    int line = 0;
    int column = 0;
    int level = 0;
    std::string where;
    std::string message;
};

using Position = std::tuple<int, int, int, std::string>;

struct Verdict {
    bool valid = false;
    std::vector<Problem> problems;

    // Leaves out the message, so two schemas agree when they object to the same places at the same
    // level, even if they word it differently. The order of the problems still counts when two
    // results are compared.
    std::vector<Position> Positions() const {
        std::vector<Position> out;
        for (const Problem& p : problems) out.emplace_back(p.line, p.column, p.level, p.where);
        return out;
    }
    // One line per problem: "line: message".
    std::string Listing() const {
        std::ostringstream out;
        for (const Problem& p : problems) out << p.line << ": " << p.message << "\n";
        return out.str();
    }
};

// Runs inside libxml2 for each error, with sink being the vector registered along with it.
// Everything is copied out at once, because the error record belongs to libxml2 and does not
// outlast the call reliably.
void collectProblem(void* sink, xmlErrorPtr error) {
    Problem p;
    p.line = error->line;
    // libxml2 keeps the column of an error in int2; 0 means it has none.
    p.column = error->int2;
    p.level = static_cast<int>(error->level);
    if (error->node != nullptr) {
        // The path is a string allocated by libxml2, so it is copied and then released with
        // xmlFree.
        xmlChar* path = xmlGetNodePath(static_cast<xmlNodePtr>(error->node));
        if (path != nullptr) {
            p.where = reinterpret_cast<const char*>(path);
            xmlFree(path);
        }
    }
    // libxml2 ends its messages with a newline; stripping it keeps Listing at one line per
    // problem.
    if (error->message != nullptr) {
        p.message = error->message;
        while (!p.message.empty() && p.message.back() == '\n') p.message.pop_back();
    }
    static_cast<std::vector<Problem>*>(sink)->push_back(std::move(p));
}

// Holds a compiled schema and the problems met while compiling it. A schema that fails to compile
// still gives an object, so Usable has to be asked before the schema is relied on.
class Schema {
public:
    static Schema FromText(std::string_view text) {
        // libxml2 reads the text in place, which is enough here because the constructor finishes
        // parsing before this call returns. It takes the length as an int, hence the cast.
        return Schema(
            SchemaParserPtr(xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()))));
    }
    static Schema FromFile(const fs::path& file) {
        return Schema(SchemaParserPtr(xmlSchemaNewParserCtxt(file.c_str())));
    }

    bool Usable() const { return schema_ != nullptr; }
    const std::vector<Problem>& ParseProblems() const { return parseProblems_; }

    Verdict Validate(xmlDoc* doc) const {
        Verdict verdict;
        // A fresh context for each call keeps the problems of one document out of the verdict of
        // the next.
        ValidatorPtr validator(xmlSchemaNewValidCtxt(schema_.get()));
        xmlSchemaSetValidStructuredErrors(validator.get(), collectProblem, &verdict.problems);
        // The result is 0 for a valid document, positive for an invalid one and -1 for an internal
        // error, so an internal error also counts as not valid.
        verdict.valid = xmlSchemaValidateDoc(validator.get(), doc) == 0;
        return verdict;
    }

private:
    explicit Schema(SchemaParserPtr parser) {
        // Without a parser context there is no schema and no recorded problem either, so an empty
        // problem list alone does not prove success.
        if (parser == nullptr) return;
        // The address of parseProblems_ is used only while xmlSchemaParse runs. The parser context
        // ends with this constructor, so moving the object later leaves no stale pointer behind.
        xmlSchemaSetParserStructuredErrors(parser.get(), collectProblem, &parseProblems_);
        schema_.reset(xmlSchemaParse(parser.get()));
    }

    std::vector<Problem> parseProblems_;
    SchemaPtr schema_;
};

const Schema& ours() {
    static const Schema schema = Schema::FromText(tessaly::BuiltinSvdSchema());
    return schema;
}

fs::path publishedSchemaFile() { return korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd"; }

// The published schema, or nullptr when the vendor folder does not carry it.
const Schema* published() {
    // The outcome is cached, an absent file included, so the folder is looked at once per test
    // run.
    static const std::optional<Schema> schema = []() -> std::optional<Schema> {
        if (!fs::is_regular_file(publishedSchemaFile())) return std::nullopt;
        return Schema::FromFile(publishedSchemaFile());
    }();
    // Null stands for an absent file as well as for one that libxml2 could not compile, which
    // leaves callers a single check.
    return schema && schema->Usable() ? &*schema : nullptr;
}

DocPtr readSvd(const fs::path& file) {
    // XML_PARSE_NONET keeps the parser off the network. The result is null when the file cannot be
    // parsed, so callers assert on it before use.
    return DocPtr(xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET));
}

TEST(BuiltinSvdSchema, ParsesWithoutProblems) {
    ASSERT_FALSE(tessaly::BuiltinSvdSchema().empty());
    EXPECT_TRUE(ours().Usable());
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(ours().ParseProblems().empty()) << ours().ParseProblems().front().message;
}

TEST(BuiltinSvdSchema, AgreesWithPublishedSchemaOnVendorFiles) {
    KORVANE_REQUIRE_SHARED_SVD();
    if (published() == nullptr) GTEST_SKIP() << publishedSchemaFile() << " is absent";
    int accepted = 0;
    int rejected = 0;
    for (const fs::path& file : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(file.string());
        DocPtr doc = readSvd(file);
        ASSERT_NE(doc, nullptr);
        const Verdict theirs = published()->Validate(doc.get());
        const Verdict mine = ours().Validate(doc.get());
        EXPECT_EQ(mine.valid, theirs.valid);
        EXPECT_EQ(mine.Positions(), theirs.Positions()) << "ours:\n"
                                                        << mine.Listing() << "published:\n"
                                                        << theirs.Listing();
        (theirs.valid ? accepted : rejected)++;
    }
    // The comparison means something only when both verdicts occur.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

struct FixtureCase {
    const char* file;  // under the source tree
    bool valid;
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class SchemaFixture : public testing::TestWithParam<FixtureCase> {};

// A valid fixture must give an empty listing. An invalid one is compared with its messages, so
// wrong_order.svd needs golden/svd/schema/wrong_order.txt. Without the published schema only the
// last comparison is left out; the rest still runs.
TEST_P(SchemaFixture, GivesTheExpectedProblemsAndAgreesWithPublishedSchema) {
    const fs::path file = fs::path(KORVANE_SOURCE_DIR) / GetParam().file;
    DocPtr doc = readSvd(file);
    ASSERT_NE(doc, nullptr) << file;
    const Verdict mine = ours().Validate(doc.get());
    EXPECT_EQ(mine.valid, GetParam().valid) << mine.Listing();
    if (GetParam().valid) {
        EXPECT_EQ(mine.Listing(), "");
    } else {
        korvane::test::ExpectMatchesGolden(
            mine.Listing(), fs::path("golden/svd/schema") / (file.stem().string() + ".txt"));
    }
    if (published() != nullptr) {
        const Verdict theirs = published()->Validate(doc.get());
        EXPECT_EQ(mine.valid, theirs.valid);
        EXPECT_EQ(mine.Positions(), theirs.Positions()) << "published:\n" << theirs.Listing();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SchemaFixture,
    testing::Values(FixtureCase{"examples/acme_mc1.svd", true},
                    FixtureCase{"examples/acme_mc2.svd", true},
                    FixtureCase{"tests/data/svd/schema/minimal.svd", true},
                    FixtureCase{"tests/data/svd/schema/every_construct.svd", true},
                    FixtureCase{"tests/data/svd/schema/wrong_order.svd", false},
                    FixtureCase{"tests/data/svd/schema/bad_values.svd", false},
                    FixtureCase{"tests/data/svd/schema/missing_parts.svd", false}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        // The stem becomes part of the test name, so it must be unique among the fixtures and
        // consist of letters, digits and underscores, as GoogleTest requires.
        return fs::path(info.param.file).stem().string();
    });

// Systematic damage to valid documents: each changed document must get the same problems,
// at the same places, from both schemas.

std::vector<xmlNodePtr> elementsInOrder(xmlNodePtr node) {
    std::vector<xmlNodePtr> out;
    // Lists an element before its children and those before its next sibling. This fixed order
    // lets one index name the same element in a document and in its copy. It is a std::function
    // because the lambda calls itself.
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr n) {
        for (; n != nullptr; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            out.push_back(n);
            walk(n->children);
        }
    };
    walk(node);
    return out;
}

bool isLeaf(xmlNodePtr element) {
    for (xmlNodePtr c = element->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) return false;
    }
    return true;
}

xmlNodePtr previousElement(xmlNodePtr element) {
    // Text nodes, such as the white space between elements, are siblings too and have to be
    // stepped over.
    for (xmlNodePtr p = element->prev; p != nullptr; p = p->prev) {
        if (p->type == XML_ELEMENT_NODE) return p;
    }
    return nullptr;
}

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct Mutation {
    std::string label;
    // The call may free the element, so the pointer must not be used after it returns true.
    std::function<bool(xmlNodePtr)> apply;  // false: does not apply to this element
};

// Builds the structural changes first and then one text change per probe. Taking away
// schemaVersion applies only to an element that carries it, because xmlUnsetProp reports failure
// when the attribute is not there.
std::vector<Mutation> mutations() {
    std::vector<Mutation> out = {
        {"removed",
         [](xmlNodePtr e) {
             // The parent of the root is the document node, so this keeps the root from being
             // removed.
             if (e->parent == nullptr || e->parent->type != XML_ELEMENT_NODE) return false;
             // xmlFreeNode does not detach the node, so without the unlink the tree would keep a
             // pointer to freed memory.
             xmlUnlinkNode(e);
             xmlFreeNode(e);
             return true;
         }},
        {"doubled",
         [](xmlNodePtr e) {
             if (e->parent == nullptr || e->parent->type != XML_ELEMENT_NODE) return false;
             // The 1 asks for a deep copy with attributes and children; the tree then owns the
             // copy.
             xmlAddNextSibling(e, xmlCopyNode(e, 1));
             return true;
         }},
        {"moved before its previous sibling",
         [](xmlNodePtr e) {
             xmlNodePtr before = previousElement(e);
             if (before == nullptr) return false;
             xmlUnlinkNode(e);
             xmlAddPrevSibling(before, e);
             return true;
         }},
        {"renamed",
         [](xmlNodePtr e) {
             xmlNodeSetName(e, x("unknownElement"));
             return true;
         }},
        {"given derivedFrom 'Base'",
         [](xmlNodePtr e) { return xmlSetProp(e, x("derivedFrom"), x("Base")) != nullptr; }},
        {"given derivedFrom 'A.B'",
         [](xmlNodePtr e) { return xmlSetProp(e, x("derivedFrom"), x("A.B")) != nullptr; }},
        {"given derivedFrom 'P%s'",
         [](xmlNodePtr e) { return xmlSetProp(e, x("derivedFrom"), x("P%s")) != nullptr; }},
        {"given xsi:nil 'true'",
         [](xmlNodePtr e) {
             const xmlChar* href = x("http://www.w3.org/2001/XMLSchema-instance");
             // Reuses a declaration already in scope and adds one on this element only when there
             // is none.
             xmlNsPtr ns = xmlSearchNsByHref(e->doc, e, href);
             if (ns == nullptr) ns = xmlNewNs(e, href, x("xsi"));
             return xmlSetNsProp(e, ns, x("nil"), x("true")) != nullptr;
         }},
        {"without schemaVersion",
         [](xmlNodePtr e) { return xmlUnsetProp(e, x("schemaVersion")) == 0; }},
    };
    const char* probes[] = {
        "",     " ",    "0",     "+12",    "-1",   "0x1F",      "0X1f",         "#101",
        "0b1x", "4k",   "12 ",   "1.5",    "true", "read-only", " read-write ", "oneToSet",
        "CM4",  "r1p2", "[7:0]", "[50:0]", "%s",   "A[%s]",     "A%sB",         "1-4",
        "A-D",  "A,B",  "A",     "s",      "c",    "x y",       "\xC3\xA4"};
    for (const char* probe : probes) {
        const std::string text = probe;
        out.push_back({"with the text '" + text + "'", [text](xmlNodePtr e) {
                           // Setting text on an element with child elements would delete its whole
                           // subtree, which is a different kind of change.
                           if (!isLeaf(e)) return false;
                           // xmlNodeSetContent interprets entity references, so a new probe with
                           // an ampersand would have to be escaped first.
                           xmlNodeSetContent(e, x(text.c_str()));
                           return true;
                       }});
    }
    return out;
}

TEST(BuiltinSvdSchema, AgreesWithPublishedSchemaOnDamagedDocuments) {
    if (published() == nullptr) GTEST_SKIP() << publishedSchemaFile() << " is absent";
    const std::vector<Mutation> all = mutations();
    int compared = 0;
    int disagreements = 0;
    for (const char* source :
         {"examples/acme_mc2.svd", "tests/data/svd/schema/every_construct.svd"}) {
        DocPtr original = readSvd(fs::path(KORVANE_SOURCE_DIR) / source);
        ASSERT_NE(original, nullptr) << source;
        const std::size_t count = elementsInOrder(xmlDocGetRootElement(original.get())).size();
        for (std::size_t i = 0; i < count; ++i) {
            for (const Mutation& mutation : all) {
                // Each change gets its own copy, since it alters the tree for good and must not
                // mix with the next one.
                DocPtr doc(xmlCopyDoc(original.get(), 1));
                xmlNodePtr element = elementsInOrder(xmlDocGetRootElement(doc.get()))[i];
                xmlChar* rawPath = xmlGetNodePath(element);
                // The path is taken before the change, because afterwards the element may be
                // freed, moved or renamed.
                const std::string path = reinterpret_cast<const char*>(rawPath);
                xmlFree(rawPath);
                if (!mutation.apply(element)) continue;
                ++compared;
                const Verdict theirs = published()->Validate(doc.get());
                const Verdict mine = ours().Validate(doc.get());
                if (mine.valid == theirs.valid && mine.Positions() == theirs.Positions()) {
                    continue;
                }
                // All disagreements are counted, but only the first ten are printed in full; the
                // check after the loops gives the total.
                if (++disagreements <= 10) {
                    ADD_FAILURE() << source << ": " << path << " " << mutation.label << "\nours:\n"
                                  << mine.Listing() << "published:\n"
                                  << theirs.Listing();
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0) << "of " << compared << " damaged documents";
    // Guards against a pass in which hardly any change applied and little was compared.
    EXPECT_GT(compared, 1000);
}

}  // namespace
