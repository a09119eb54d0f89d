/*
 * Runs DecodeSvdBytes over a table of byte strings and compares either the UTF-8 text it returns
 * or the whole text of the std::runtime_error it throws. A single loop picks the check by whether
 * the row gives an error text. The rows cover how the encoding is chosen (byte-order mark, XML
 * declaration or neither), which malformed UTF-8 is refused, and which line and byte the error
 * names.
 */
#include "svd/read/svd_encoding.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tessaly {
namespace {

// An empty error means that the bytes must decode to want. With an error set, want is not looked
// at and is left empty in the rows below.
struct EncodingCase {
    std::string name;
    std::string bytes;
    // A leading UTF-8 mark is gone from it, while an XML declaration stays as written, even one
    // that names another encoding.
    std::string want;   // the UTF-8 text, when it reads
    // The closing hint about other encodings is expected where the bytes have neither a mark nor a
    // declared encoding; after a UTF-8 mark or a declared UTF-8 the text ends at the byte.
    std::string error;  // the whole error text, when it does not
};

TEST(SvdEncoding, ReadsTheDeclaredEncodingAndNamesTheLineOfABadByte) {
    const std::string decl = "<?xml version=\"1.0\"?>\n";
    // 63 characters before the three-byte euro sign put it at offsets 63 to 65, across offset 64;
    // 4095 do the same at 4096. Decoding ASCII in blocks must neither split such a character nor
    // lose the line feeds passed over.
    const EncodingCase cases[] = {
        {"UTF-8 without declaration", "<a>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</a>",
         "<a>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</a>", ""},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<a/>", "<a/>", ""},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE4\xB0</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xC3\xA4\xC2\xB0</a>", ""},
        {"single quotes and blanks", "<?xml version='1.0' encoding = 'windows-1252' ?><a>\x80</a>",
         "<?xml version='1.0' encoding = 'windows-1252' ?><a>\xE2\x82\xAC</a>", ""},
        {"declared UTF-8 in lower case",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA4</a>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA4</a>", ""},
        {"a wide encoding named in narrow bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", ""},
        {"Latin-1 byte without declaration", decl + "<a>\n\xE4</a>", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 3 holds the byte 0xE4. A file in "
         "another encoding names it in its XML declaration."},
        {"bad byte after declaring UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xFF</a>",
         "", "The SVD file 'chip.svd' is not UTF-8 text: line 1 holds the byte 0xFF."},
        {"lines ended by carriage returns", "<a>\r\r\n\r\xC0\xAF</a>", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 4 holds the byte 0xC0. A file in "
         "another encoding names it in its XML declaration."},
        {"surrogate", "<a>\xED\xA0\x80</a>", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 1 holds the byte 0xED. A file in "
         "another encoding names it in its XML declaration."},
        {"cut sequence at the end", "<a>\n\n\xE2\x82", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 3 holds the byte 0xE2. A file in "
         "another encoding names it in its XML declaration."},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 1 holds the byte 0xF4. A file in "
         "another encoding names it in its XML declaration."},
        {"UTF-8 mark outweighs the declaration",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4</a>", ""},
        {"bad byte after a UTF-8 mark", "\xEF\xBB\xBF<a>\xE4</a>", "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 1 holds the byte 0xE4."},
        {"encoding name that is a path",
         "<?xml version=\"1.0\" encoding=\"../../tmp/x\"?><a/>", "",
         "The SVD file 'chip.svd' declares the encoding '../../tmp/x', which is not known."},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>", "",
         "The SVD file 'chip.svd' declares the encoding 'x-no-such', which is not known."},
        {"sequence across the edge of an ASCII block",
         std::string(63, 'x') + "\xE2\x82\xAC" + std::string(70, 'y'),
         std::string(63, 'x') + "\xE2\x82\xAC" + std::string(70, 'y'), ""},
        {"bad byte after a block of ASCII", std::string(64, 'x') + "\xFF" + std::string(64, 'y'),
         "", "The SVD file 'chip.svd' is not UTF-8 text: line 1 holds the byte 0xFF. A file in "
             "another encoding names it in its XML declaration."},
        {"bad byte deep in a long line", std::string(200, 'x') + "\n" + std::string(130, 'x') +
                                             "\xC3(" + std::string(10, 'z'),
         "", "The SVD file 'chip.svd' is not UTF-8 text: line 2 holds the byte 0xC3. A file in "
             "another encoding names it in its XML declaration."},
        {"sequence across the edge of a long ASCII stretch",
         std::string(4095, 'x') + "\xE2\x82\xAC" + std::string(5000, 'y'),
         std::string(4095, 'x') + "\xE2\x82\xAC" + std::string(5000, 'y'), ""},
        {"bad byte beyond a long ASCII stretch",
         std::string(4096, 'x') + "\n" + std::string(4000, 'y') + "\xFF" + std::string(200, 'z'),
         "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 2 holds the byte 0xFF. A file in "
         "another encoding names it in its XML declaration."},
        {"bad byte after a good character in the same stretch",
         std::string(100, 'x') + "\xC3\xA4" + std::string(3000, 'y') + "\n" +
             std::string(2000, 'x') + "\xFF" + std::string(5000, 'q'),
         "",
         "The SVD file 'chip.svd' is not UTF-8 text: line 2 holds the byte 0xFF. A file in "
         "another encoding names it in its XML declaration."},
        {"byte the declared encoding lacks",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\n\xE4</a>", "",
         "The SVD file 'chip.svd' is not US-ASCII text as it declares: line 3 holds the byte "
         "0xE4."},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.empty()) {
            EXPECT_EQ(DecodeSvdBytes(c.bytes, "chip.svd"), c.want);
            continue;
        }
        // EXPECT_THROW would check the type alone; catching by hand lets the whole text be
        // compared. An exception of another type leaves the loop, so the later rows do not run.
        try {
            DecodeSvdBytes(c.bytes, "chip.svd");
            // Not fatal, so the later rows still run.
            ADD_FAILURE() << "read without error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace tessaly
