#include "output/locale_collation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <string>

namespace korvane {
namespace {

const icu::Collator* collator() {
    static const std::unique_ptr<icu::Collator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        // A process without a locale ("C", POSIX) gets the root collation, which keeps the
        // case rule instead of comparing code points.
        const icu::Locale& user = icu::Locale::getDefault();
        const std::string name = user.getName();
        const bool posix = name.empty() || name == "c" || name == "C" || name == "en_US_POSIX";
        std::unique_ptr<icu::Collator> c(
            icu::Collator::createInstance(posix ? icu::Locale::getRoot() : user, status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        return U_FAILURE(status) ? nullptr : std::move(c);
    }();
    return instance.get();
}

}  // namespace

int LocaleCompare(std::string_view a, std::string_view b) {
    if (const icu::Collator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                           icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) {
            if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
            // Texts that collate equal still get a fixed order, so sorting stays deterministic.
            return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        }
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace korvane
