#include "text/locale_order.hpp"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "korvane/sub_system.hpp"
#include "model/comparers.hpp"
#include "text/condition_terms.hpp"

// Locale order is one fixed linguistic order: the same on every machine, whatever locale the
// environment or the host sets.
namespace korvane {
namespace {

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

struct OrderCase {
    std::string a, b;
    int expected;
};

// Each row differs in at least one common order: character codes (C, POSIX), Danish ("aa" after
// "z", capitals first) or Swedish ("ä" after "z").
const OrderCase kOrderTable[] = {
    {"spi", "UART", -1},
    {"UART10", "uart2", -1},
    {"BETA", "alpha", 1},
    {"cpuis(\"BETA\")", "cpuis(\"alpha\")", 1},
    {"uart", "UART", -1},
    {"zebra", "Zebra", -1},
    {"aaport", "zport", -1},
    {"\xC3\xA4rlig", "zport", -1},
    {"GPIO", "GPIO", 0},
    // Texts the collation holds equal are still told apart, by their bytes.
    {"A\x01", "A", 1},
};

void ExpectOrderTable() {
    for (const OrderCase& c : kOrderTable) {
        EXPECT_EQ(Sign(model::CompareInLocaleOrder(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(model::CompareInLocaleOrder(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
    SubSystem spi, uart;
    spi.setName("spi");
    uart.setName("UART");
    EXPECT_LT(Alphabetically{}.Compare(spi, uart), 0);
    EXPECT_EQ(sortAndRemoveDuplicatesFromSifCondition(
                  "cpuis(\"BETA\")||cpuis(\"alpha\")||cpuis(\"BETA\")"),
              "cpuis(\"alpha\")||cpuis(\"BETA\")");
}

// The default locale of the library's locale services, as a host could set it.
TEST(LocaleOrder, IsTheSameWhateverTheDefaultLocale) {
    for (const char* locale :
         {"en_US_POSIX", "da_DK", "sv_SE", "tr_TR", "de_DE@collation=phonebook", "ja_JP", ""}) {
        SCOPED_TRACE(std::string("default locale '") + locale + "'");
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(locale, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        ExpectOrderTable();
    }
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
}

// Run by CTest under LC_ALL=C and LC_ALL=da_DK.UTF-8 too: the process takes the environment's
// locale as a host would, and that locale becomes the default of the locale services.
TEST(LocaleOrderOfTheEnvironment, IsTheSameUnderTheProcessLocale) {
    const char* wanted = std::getenv("LC_ALL");
    if (std::setlocale(LC_ALL, "") == nullptr) {
        GTEST_SKIP() << "locale " << (wanted ? wanted : "of the environment")
                     << " is not installed (scripts/install-deps.sh generates da_DK.UTF-8)";
    }
    const std::string language = wanted ? std::string(wanted).substr(0, 2) : "";
    if (language == "da") {
        EXPECT_EQ(std::string(uloc_getDefault()).substr(0, 2), "da");
    }
    ExpectOrderTable();
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace korvane
