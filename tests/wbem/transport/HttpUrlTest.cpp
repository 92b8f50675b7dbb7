#include "transport/HttpUrl.h"

#include <gtest/gtest.h>

namespace cimom::wbem {
namespace {

std::string refusal(const std::string& text) {
    try {
        return "accepted as " + readHttpUrl(text).text();
    } catch (const UrlError& error) {
        return error.what();
    }
}

TEST(HttpUrl, SaysAllOfItself) {
    EXPECT_EQ(readHttpUrl("http://host.example"), (HttpUrl{false, "host.example", 5988, ""}));
    EXPECT_EQ(readHttpUrl("https://[::1]/a/b"), (HttpUrl{true, "::1", 5989, "/a/b"}));
    EXPECT_EQ(readHttpUrl("HTTP://h:80/").text(), "http://h:80/");
}

TEST(HttpUrl, NoOtherSchemeAndNoPasswordIsTaken) {
    EXPECT_EQ(refusal("host.example"), "there is no http:// or https:// in it");
    for (const char* other : {"file:///etc/passwd", "ftp://host", "gopher://host:70/x",
                              "mailto://host", "unix://run/x", "javascript://x"}) {
        EXPECT_EQ(refusal(other), "only http:// and https:// are spoken") << other;
    }
    EXPECT_EQ(refusal("http://ada:geheim@host"), "a URL cannot hold a user and a password");
}

TEST(HttpUrl, NothingIsTakenThatCouldBeReadInTwoWays) {
    for (const char* text : {"http://", "http:///path", "http://h\\@other", "http://h#@other",
                             "http://h?@other", "http://h/\r\nX: y", "http://h:0", "http://h:65536",
                             "http://h /x", "http://[::1", "http://[::1]x", "http://h/?q"}) {
        EXPECT_THROW(static_cast<void>(readHttpUrl(text)), UrlError) << text;
    }
}

}  // namespace
}  // namespace cimom::wbem
