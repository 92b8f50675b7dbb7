#include "client/ServerUrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "kit/Files.h"
#include "text/Failure.h"

namespace cimdhcp {
namespace {

using testing::HasSubstr;
using testing::Not;

std::string read(const std::string& text) {
    return readServerUrl(text).text();
}

std::string urlRefusal(const std::string& text) {
    try {
        return "accepted as " + read(text);
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.status(), ExitStatus::usage);
        return failure.what();
    }
}

TEST(ServerUrl, HasThePortsAndThePathOfTheStandard) {
    EXPECT_EQ(read("http://host.example"), "http://host.example:5988/cimom");
    EXPECT_EQ(read("https://host.example"), "https://host.example:5989/cimom");
    EXPECT_EQ(read("https://host.example/"), "https://host.example:5989/cimom");
    EXPECT_EQ(read("HTTP://h:80/cimom"), "http://h:80/cimom");
    EXPECT_EQ(read("https://h:1/other/path"), "https://h:1/other/path");
}

TEST(ServerUrl, AHostAloneMeansHttps) {
    EXPECT_EQ(read("host.example"), "https://host.example:5989/cimom");
    EXPECT_EQ(read("192.0.2.1:15989"), "https://192.0.2.1:15989/cimom");
    EXPECT_EQ(readServerUrl("host").given, "host");
}

TEST(ServerUrl, AddressesOfIPv6StandInBrackets) {
    EXPECT_EQ(read("http://[2001:db8::1]"), "http://[2001:db8::1]:5988/cimom");
    EXPECT_EQ(read("[::1]:7/x"), "https://[::1]:7/x");
    EXPECT_EQ(readServerUrl("[fe80::1%eth0]").host, "fe80::1%eth0");
    EXPECT_EQ(read("[fe80::1%eth0]"), "https://[fe80::1%25eth0]:5989/cimom");
    EXPECT_EQ(readServerUrl("[fe80::1%25eth0]").host, "fe80::1%eth0") << "as a URL has it";
    EXPECT_EQ(readServerUrl("[fe80::1%25]").host, "fe80::1%25") << "the interface 25";
    EXPECT_EQ(read("[fe80::1%2525]"), "https://[fe80::1%2525]:5989/cimom") << "the same";
    EXPECT_EQ(read("[::ffff:192.0.2.1]"), "https://[::ffff:192.0.2.1]:5989/cimom");
    for (const char* none : {"[a:b]", "[ff:5ee%]", "[fe80::1%]", "[fe80::1%e%1]", "[%eth0]", "[::1",
                             "[]", "[192.0.2.1]", "[::1%eth 0]", "[1:2:3:4:5:6:7:8:9]"}) {
        EXPECT_THAT(urlRefusal(none), HasSubstr("there is no IPv6 address in the brackets"))
            << none;
    }
    for (const char* text : {"[", "[]", "[host]", "[::1", "[::1]x", "::1", "[::1 ]"}) {
        EXPECT_THROW(static_cast<void>(readServerUrl(text)), Failure) << text;
    }
}

TEST(ServerUrl, UserAndPasswordAreRefusedAndNotRepeated) {
    const std::string text = urlRefusal("https://ada:geheim@host.example/cimom");
    EXPECT_THAT(text, HasSubstr("list of processes"));
    EXPECT_THAT(text, HasSubstr("--credentials"));
    EXPECT_THAT(text, Not(HasSubstr("geheim")));
    EXPECT_THAT(urlRefusal("ada:geheim@host"), HasSubstr("--credentials"));
    for (const char* other : {"ftp://ada:geheim@host", "ada:geheim@http://host"}) {
        EXPECT_THAT(urlRefusal(other), Not(HasSubstr("geheim")));
    }
}

TEST(ServerUrl, AnythingElseIsRefused) {
    EXPECT_EQ(urlRefusal("ftp://host"), "\"ftp://host\": only http:// and https:// are spoken");
    EXPECT_EQ(urlRefusal(""), "\"\": there is no host in it; the form is https://HOST[:PORT]");
    for (const char* text :
         {"https://", "https:///cimom", "-host", "host:", "host:0", "host:65536", "host:1x",
          "host name", "host\n", "host/a b", "host/\r\nX: y", "host/?q", "host/#f", "host?q",
          "host\\x", "http://http://h", "$(id)", "host:80:90"}) {
        EXPECT_THROW(static_cast<void>(readServerUrl(text)), Failure) << text;
    }
}

TEST(ServerUrl, KnowsThisMachine) {
    for (const char* text : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "[::1]"}) {
        EXPECT_TRUE(readServerUrl(text).isHere()) << text;
    }
    for (const char* text : {"host", "127.0.0.1.example", "192.0.2.1", "[2001:db8::1]"}) {
        EXPECT_FALSE(readServerUrl(text).isHere()) << text;
    }
}

TEST(Servers, AreOnePerLine) {
    std::istringstream lines(
        "# all of them\n\nhost-a\n  http://host-b:5988  # the old one\r\n\thost-c\t\n");
    const auto servers = readServers(lines, "hosts");
    ASSERT_EQ(servers.size(), 3U);
    EXPECT_EQ(servers[0].text(), "https://host-a:5989/cimom");
    EXPECT_EQ(servers[1].given, "http://host-b:5988");
    EXPECT_EQ(servers[2].given, "host-c");
}

TEST(Servers, MistakesAreToldWithTheirLine) {
    const auto refused = [](const std::string& text) {
        std::istringstream lines(text);
        try {
            static_cast<void>(readServers(lines, "hosts"));
            return std::string("accepted");
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.status(), ExitStatus::notLoaded);
            return std::string(failure.what());
        }
    };
    EXPECT_EQ(refused("a\nb\nftp://c\n"),
              "hosts: line 3: \"ftp://c\": only http:// and https:// are spoken");
    EXPECT_EQ(refused("# nobody\n"), "hosts: no server is named in it");
}

TEST(Servers, AreReadFromAFile) {
    const ZR::Testing::TemporaryDirectory directory;
    ZR::Testing::writeFile(directory / "hosts", "host-a\nhost-b");
    EXPECT_EQ(readServersFile(directory / "hosts").size(), 2U);
    try {
        static_cast<void>(readServersFile(directory / "none"));
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.status(), ExitStatus::notLoaded);
        EXPECT_EQ(failure.what(), (directory / "none") + ": No such file or directory");
    }
}

}  // namespace
}  // namespace cimdhcp
