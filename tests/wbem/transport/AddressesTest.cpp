// Where servers and listeners are.
#include "transport/HttpUrl.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include "transport/ListeningSocket.h"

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

TEST(ListeningSocket, TakesAFreePortWhenAskedForNone) {
    const ListeningSocket socket("127.0.0.1", 0);
    EXPECT_GT(socket.port(), 0);
    EXPECT_THROW(ListeningSocket("127.0.0.1", socket.port()), SocketError);
}

TEST(ListeningSocket, IsFreedAtItsEnd) {
    std::uint16_t port = 0;
    {
        const ListeningSocket socket("127.0.0.1", 0);
        port = socket.port();
    }
    EXPECT_EQ(ListeningSocket("127.0.0.1", port).port(), port);
}

TEST(ListeningSocket, WantsANumericAddress) {
    EXPECT_THROW(ListeningSocket("localhost", 0), SocketError);
}

TEST(ListeningSocket, TellsAddressesOfClientsInNumbers) {
    sockaddr_in four{};
    four.sin_family = AF_INET;
    four.sin_addr.s_addr = htonl(0xC0000207);
    EXPECT_EQ(addressText(reinterpret_cast<const sockaddr*>(&four)), "192.0.2.7");
    sockaddr_in6 six{};
    six.sin6_family = AF_INET6;
    six.sin6_addr = IN6ADDR_LOOPBACK_INIT;
    EXPECT_EQ(addressText(reinterpret_cast<const sockaddr*>(&six)), "::1");
    four.sin_family = AF_UNIX;
    EXPECT_EQ(addressText(reinterpret_cast<const sockaddr*>(&four)), "unknown");
    EXPECT_EQ(addressText(nullptr), "unknown");
}

}  // namespace
}  // namespace cimom::wbem
