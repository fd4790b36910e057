// What the openers hand to the desktop: a scheme is put in front only when
// the address has none of its own.
#include <gtest/gtest.h>

#include "app/Links.h"

namespace corvel {
namespace {

TEST(Links, AWebAddressKeepsItsOwnSchemeElseGetsHttp) {
    struct Case {
        const char* Text;
        const char* Address;
    };
    for (const Case& c :
         {Case{"corvel-lotto.example/download", "http://corvel-lotto.example/download"},
          Case{"https://a.example/x", "https://a.example/x"}, Case{"HTTP://A.EXAMPLE", "HTTP://A.EXAMPLE"},
          Case{"FTP://files.example/a.zip", "FTP://files.example/a.zip"},
          Case{"ftps://files.example", "ftps://files.example"}, Case{"  www.example.org ", "http://www.example.org"},
          Case{"httpx://odd.example", "http://httpx://odd.example"}})
        EXPECT_EQ(app::WebAddress(c.Text), c.Address) << c.Text;
}

TEST(Links, AMailAddressGetsMailtoOnce) {
    EXPECT_EQ(app::MailAddress("support@corvel-lotto.example"), "mailto:support@corvel-lotto.example");
    EXPECT_EQ(app::MailAddress("mailto:a@b.example"), "mailto:a@b.example");
    EXPECT_EQ(app::MailAddress("MAILTO:a@b.example"), "MAILTO:a@b.example");
}

}  // namespace
}  // namespace corvel
