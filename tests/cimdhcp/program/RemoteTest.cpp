// The commands asked of a server: the program itself, over CIM-XML.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "ProgramRun.h"
#include "ServedProgram.h"

namespace {

using test::Ended;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Remote : public test::ProgramTest {
  protected:
    void serve(const std::vector<std::string>& further = {},
               std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--tree", tree(), "--data-dir", dataDir(), "serve",
                                           "--listen", "127.0.0.1:0"});
        arguments.insert(arguments.end(), further.begin(), further.end());
        server_ = std::make_unique<test::ServedProgram>(
            program(), arguments,
            std::vector<std::string>{"ZR_CONFIG=" + (directory() / "platform.conf"),
                                     "ZR_LOG_SINK=none"});
    }

    /// A server with the classes of the standard alone.
    void serveExactly() { serve({}, {"--exact"}); }

    /// Runs the program with --connect. It gets no tree and no data directory.
    [[nodiscard]] Ended ask(std::vector<std::string> arguments,
                            const test::Environment& extra = {}) const {
        arguments.insert(arguments.begin(), {"--connect", server_->url()});
        return runAs(program(), arguments, extra);
    }

    void expectSame(const std::vector<std::string>& arguments) const {
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_EQ(ask(arguments), run(arguments));
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> servedClasses() const {
        std::vector<std::string> classes;
        for (const std::string& line : linesOf(run({"classes", "--no-header"}).out)) {
            classes.push_back(line.substr(0, line.find(' ')));
        }
        EXPECT_GT(classes.size(), 10U);
        return classes;
    }

    std::string credentials(const std::string& text) const {
        const std::string file = directory() / "credentials";
        ZR::Testing::writeFile(file, text);
        ::chmod(file.c_str(), 0600);
        return file;
    }

    std::unique_ptr<test::ServedProgram> server_;
    const std::string setting = "QVXZR_DHCPSettingData.InstanceID=\"Computer%eth0\"";
};

TEST_F(Remote, EveryClassIsAsOnTheMachineItself) {
    writeConfiguration("eth0", "CONFIG_NAME=\xC3\xA4 <office> & \"more\"\n");
    serve();
    for (const std::string& name : servedClasses()) {
        expectSame({"names", name});
        expectSame({"--format", "json", "instances", name});
    }
    for (const char* format : {"table", "mof", "json"}) {
        expectSame({"--format", format, "names", "CIM_ElementSettingData"});
        expectSame({"--format", format, "instances", "CIM_DHCPProtocolEndpoint"});
    }
    expectSame({"--format", "json", "instances", "CIM_ManagedElement"});
    expectSame({"names", "CIM_Dependency", "--count"});
}

TEST_F(Remote, ClassesAreDescribedAsOnTheMachineItself) {
    serve();
    for (const char* name : {"QVXZR_DHCPSettingData", "QVXZR_DHCPOrderedComponent",
                             "CIM_DHCPProtocolEndpoint", "QVXZR_DHCPLease"}) {
        expectSame({"describe", name});
        expectSame({"--format", "json", "describe", name});
    }
    expectSame({"describe", "QVXZR_DHCPLease", "--columns", "property,type"});
    const Ended unknown = ask({"describe", "QVXZR_DHCPLeas"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_THAT(unknown.err, HasSubstr("QVXZR_DHCPLease"));
}

TEST_F(Remote, EveryInstanceIsAsOnTheMachineItself) {
    writeConfiguration("eth0", "CONFIG_NAME=office\n");
    serve();
    std::size_t paths = 0;
    for (const std::string& name : servedClasses()) {
        const auto all = linesOf(run({"names", name}).out);
        if (all.empty()) {
            continue;
        }
        ++paths;
        const std::string& path = all.front();
        expectSame({"--format", "json", "get", path});
        expectSame({"associators", "--names", path});
        expectSame({"--format", "json", "references", path});
    }
    for (const char* format : {"table", "mof"}) {
        expectSame({"--format", format, "get", setting});
        expectSame({"--format", format, "associators", setting});
        expectSame({"--format", format, "references", "--names", setting});
    }
    EXPECT_GT(paths, 8U);
    expectSame({"associators", setting, "--assoc-class", "QVXZR_DHCPElementSettingData",
                "--result-class", "QVXZR_DHCPProtocolEndpoint", "--role", "SettingData",
                "--result-role", "ManagedElement"});
    expectSame({"references", setting, "--result-class", "QVXZR_DHCPOrderedComponent", "--role",
                "PartComponent"});
    // With a part of its keys, an instance is found and shown with all.
    expectSame({"get", "QVXZR_DHCPProtocolEndpoint.Name=\"eth0\""});
}

constexpr const char* notTold = "cimdhcp: note: the server does not tell CLIENT and EXPIRES\n";

TEST_F(Remote, TheMachineIsShownAsItIsHere) {
    writeConfiguration("eth0", "CONFIG_NAME=office\n");
    const std::string machine =
        test::computer("Computer", test::dhcpInterface("eth0", "192.0.2.1") + "," +
                                       test::dhcpInterface("eth10", "192.0.2.2") +
                                       R"(,{"type": "NetworkInterface", "description": "",
                "properties": {"Name": "eth2", "DHCPEnabled": true, "AddressSource": 0,
                               "InterfaceState": 1}, "children": [
                {"type": "DHCPLease", "description": "DHCP lease",
                 "properties": {"Family": "IPv4", "ClientState": 0, "Client": "udhcpc"}}]},
               {"type": "NetworkInterface", "description": "", "properties": {"Name": "eth3"}})");
    setTree(machine + "," + test::computer("BMC", test::dhcpInterface("eth0", "192.0.2.9")));
    serve();
    for (const std::string format : {"table", "json"}) {
        expectSame({"--format", format, "show"});
        expectSame({"--format", format, "show", "--sort", "state"});
        expectSame({"--format", format, "show", "--count"});
    }
    expectSame({"show", "--sort", "size"});
    EXPECT_THAT(ask({"show", "--no-header"}).out, HasSubstr("asking  udhcpc")) << ask({"show"}).out;
}

TEST_F(Remote, WhatIsNotAsItLooksThereIsTold) {
    serve();
    setTree(test::computer("Computer", test::dhcpInterface("eth0", "nowhere")));
    EXPECT_THAT(ask({"show"}).err, HasSubstr("\"nowhere\" is not an IP address"));
}

TEST_F(Remote, TheMachineIsShownAsFarAsItsClassesTell) {
    writeConfiguration("eth0", "CONFIG_NAME=office\n");
    setTree(test::computer("Computer", test::dhcpInterface("eth0", "192.0.2.1") + "," +
                                           test::dhcpInterface("eth10", "192.0.2.2") + "," +
                                           test::dhcpInterface("eth9", "2001:db8::1")) +
            "," + test::computer("BMC", test::dhcpInterface("eth0", "192.0.2.9")));
    serveExactly();
    EXPECT_EQ(ask({"show", "--sort", "interface"}),
              (Ended{0,
                     "SYSTEM    INTERFACE  DHCP  STATE  CLIENT  ADDRESS  EXPIRES  SERVERS      "
                     "CONFIGURATION NAME\n"
                     "Computer  eth0       on    bound  ?       -        ?        192.0.2.1    "
                     "office\n"
                     "BMC       eth0       on    bound  ?       -        ?        192.0.2.9    "
                     "office\n"
                     "Computer  eth9       on    bound  ?       -        ?        2001:db8::1  -\n"
                     "Computer  eth10      on    bound  ?       -        ?        192.0.2.2    -\n",
                     notTold}));
    EXPECT_EQ(linesOf(ask({"show", "--sort", "system", "--no-header"}).out).front(),
              "BMC       eth0   on  bound  ?  -  ?  192.0.2.9    office");
    EXPECT_THAT(ask({"--color", "always", "show"}).out, StartsWith("\x1B[1mSYSTEM"));
    EXPECT_EQ(ask({"show", "--count"}), (Ended{0, "4\n", ""}));
}

TEST_F(Remote, WhatNoClassTellsIsNullInJson) {
    serveExactly();
    EXPECT_EQ(ask({"--format", "json", "show"}), (Ended{0, R"({
  "interfaces": [
    {
      "interface": "eth0",
      "system": "Computer",
      "dhcp": true,
      "state": "bound",
      "link": null,
      "client": null,
      "address": "192.0.2.17",
      "expires": null,
      "servers": [
        "192.0.2.1",
        "2001:db8::1"
      ],
      "configurationName": null,
      "leases": null,
      "unknown": [
        "client",
        "expires",
        "link",
        "leases"
      ]
    },
    {
      "interface": "eth1",
      "system": "Computer",
      "dhcp": false,
      "state": "off",
      "link": null,
      "client": null,
      "address": "198.51.100.4",
      "expires": null,
      "servers": [],
      "configurationName": null,
      "leases": null,
      "unknown": [
        "link",
        "leases"
      ]
    }
  ]
}
)",
                                                        notTold}));
}

TEST_F(Remote, TheStateOfAClientWithoutALeaseIsNotKnown) {
    setTree(test::computer("Computer", R"({"type": "NetworkInterface", "description": "",
        "properties": {"Name": "eth0", "DHCPEnabled": true, "AddressSource": 0,
                       "InterfaceState": 1}, "children": [
        {"type": "DHCPLease", "description": "DHCP lease",
         "properties": {"Family": "IPv4", "ClientState": 0, "Client": "udhcpc"}}]})"));
    serveExactly();
    EXPECT_EQ(
        ask({"show"}),
        (Ended{0,
               "INTERFACE  DHCP  STATE  CLIENT  ADDRESS  EXPIRES  SERVERS  CONFIGURATION NAME\n"
               "eth0       on    ?      ?       -        ?        -        -\n",
               "cimdhcp: note: the server does not tell STATE, CLIENT and EXPIRES\n"}));
}

TEST_F(Remote, OfAnInterfaceWithoutDhcpTheStateIsOff) {
    serveExactly();
    EXPECT_EQ(ask({"show"}),
              (Ended{0,
                     "INTERFACE  DHCP  STATE  CLIENT  ADDRESS       EXPIRES  SERVERS             "
                     "    CONFIGURATION NAME\n"
                     "eth0       on    bound  ?       192.0.2.17    ?        192.0.2.1, "
                     "2001:db8::1  -\n"
                     "eth1       off   off    -       198.51.100.4  -        -                   "
                     "    -\n",
                     notTold}));
}

TEST_F(Remote, ClassesAreToldWithoutTheirProviders) {
    serve();
    auto here = linesOf(run({"classes", "--sort", "class", "--no-header"}).out);
    for (std::string& line : here) {
        line = std::regex_replace(line, std::regex("DHCPClient[A-Za-z]+$"), "-");
    }
    const Ended there = ask({"classes", "--sort", "class", "--no-header"});
    EXPECT_EQ(there.status, 0);
    EXPECT_EQ(linesOf(there.out), here);
    EXPECT_THAT(ask({"--format", "json", "classes"}).out, HasSubstr("\"provider\": null"));
}

TEST_F(Remote, TheGraphHasTheSameNodesAndEdges) {
    serve();
    // Which number a node has depends on the order of the classes.
    const auto named = [](const std::string& graph) {
        std::vector<std::string> lines = linesOf(graph);
        static const std::regex node("^  (n[0-9]+) \\[label=(\"[^\"]*\").*");
        std::vector<std::pair<std::string, std::string>> names;
        for (const std::string& line : lines) {
            std::smatch match;
            if (std::regex_match(line, match, node)) {
                names.emplace_back(match[1], match[2]);
            }
        }
        for (std::string& line : lines) {
            for (const auto& [number, name] : names) {
                line = std::regex_replace(line, std::regex("\\b" + number + "\\b"), name);
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const Ended there = ask({"graph"});
    EXPECT_EQ(there.status, 0);
    EXPECT_EQ(named(there.out), named(run({"graph"}).out));
    EXPECT_THAT(ask({"graph", "--svg"}).out, HasSubstr("<svg"));
}

TEST_F(Remote, FailuresAreThoseOfTheMachineItself) {
    serve();
    expectSame({"get", "QVXZR_DHCPSettingData.InstanceID=\"Computer%eth9\""});
    expectSame({"--format", "json", "get", "QVXZR_DHCPSettingData.InstanceID=\"Computer%eth9\""});
    expectSame({"instances", "CIM_Nothing"});
    expectSame({"modify", setting, "Color=1"});
    expectSame({"modify", setting, "AddressOrigin=many"});
    expectSame({"get", "QVXZR_DHCPSettingData"});
    expectSame({"rename", "eth7", "office"});
    EXPECT_EQ(ask({"get", "no path"}).status, 2);
    EXPECT_EQ(ask({"--namespace", "root/none", "names", "CIM_ManagedElement"}).status, 1);
}

TEST_F(Remote, AnInstanceIsModified) {
    writeConfiguration("eth0", "DEVICE=eth0\n");
    serve();
    EXPECT_EQ(ask({"modify", setting, "ConfigurationName=a <b> & c"}),
              (Ended{0, "Modified.\n", ""}));
    EXPECT_EQ(ZR::Testing::readFile(configuration("eth0")), "DEVICE=eth0\nCONFIG_NAME=a <b> & c\n");
    EXPECT_EQ(
        ask({"rename", "eth0", "office"}),
        (Ended{
            0, "eth0: the configuration name is now \"office\", was \"a <b> & c\".\n",
            "cimdhcp: the configuration file on that machine could not be looked at first: lines "
            "that only contain CONFIG_NAME were replaced, too, and a last line without an end "
            "was written on, if there were any\n"}));
    EXPECT_EQ(ask({"rename", "eth0", "the office"}).status, 1) << "the name can be looked at";
    EXPECT_EQ(ask({"modify", setting, "ConfigurationName=office"}).err,
              "cimdhcp: not changed: ConfigurationName is \"office\" already\n");
    EXPECT_EQ(ask({"rename", "eth0", "office", "--force"}),
              (Ended{0, "eth0: the configuration name is now \"office\", was \"office\".\n", ""}));
    EXPECT_THAT(ask({"--format", "json", "rename", "eth0", "home"}).out,
                HasSubstr("\"file\": null"));
    EXPECT_EQ(ZR::Testing::readFile(configuration("eth0")), "DEVICE=eth0\nCONFIG_NAME=home\n");
    // That machine has no file for this one.
    const Ended missing = ask({"rename", "eth1", "office"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("eth1"));
}

TEST_F(Remote, AServerWithUsersWantsToKnowWhoAsks) {
    writeConfiguration("eth0", "CONFIG_NAME=home\n");
    serve({"--users", usersFile()});
    const std::string url = server_->url();
    EXPECT_EQ(ask({"show"}),
              (Ended{3, "",
                     "cimdhcp: " + url +
                         ": HTTP 401: it wants a user and a password; --credentials FILE holds "
                         "them\n"}));
    const auto as = [this](const std::string& user, const std::string& password) {
        return credentials("# test\nmachine 127.0.0.1 login " + user + " password " + password +
                           "\n");
    };
    EXPECT_EQ(
        ask({"--credentials", as("ada", "wrong"), "show"}),
        (Ended{3, "", "cimdhcp: " + url + ": HTTP 401: it refuses user ada with that password\n"}));
    EXPECT_EQ(ask({"--credentials", as("bob", "pass-bob"), "show"}).status, 0);
    const Ended refused = ask({"--credentials", as("bob", "pass-bob"), "rename", "eth0", "office"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, StartsWith("cimdhcp: CIM_ERR_ACCESS_DENIED: "));
    EXPECT_EQ(ask({"--credentials", as("ada", "pass-ada"), "rename", "eth0", "office"}).status, 0);
    EXPECT_EQ(ZR::Testing::readFile(configuration("eth0")), "CONFIG_NAME=office\n");
    const std::string file = as("ada", "pass-ada");
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(ask({"--credentials", file, "show"}),
              (Ended{3, "",
                     "cimdhcp: " + file +
                         ": others than its owner may use it, and it holds passwords; chmod 600 " +
                         file + "\n"}));
}

TEST_F(Remote, PasswordsDoNotGoOverHttpToOtherMachines) {
    serve();
    const std::string file = credentials("machine host.invalid login ada password geheim\n");
    const auto to = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--credentials", file, "show"});
        return runAs(program(), arguments);
    };
    EXPECT_EQ(to({"--connect", "http://host.invalid"}),
              (Ended{3, "",
                     "cimdhcp: http://host.invalid: the password could be read on the way over "
                     "http; use https, or --insecure if no one can listen\n"}));
    const Ended insecure = to({"--connect", "http://host.invalid", "--insecure"});
    EXPECT_THAT(insecure.err, StartsWith("cimdhcp: warning: --insecure: "));
    EXPECT_THAT(insecure.err, HasSubstr("there is no address for the name host.invalid"));
    EXPECT_EQ(to({"--connect", "http://ada:geheim@host.invalid"}).status, 2);
    EXPECT_THAT(to({"--connect", "http://ada:geheim@host.invalid"}).err, Not(HasSubstr("geheim")));
}

TEST_F(Remote, TlsIsVerified) {
    const std::string file = certificate("IP:127.0.0.1");
    serve({"--tls-cert", file, "--tls-key", directory() / "key.pem"});
    ASSERT_THAT(server_->url(), StartsWith("https://"));
    const Ended unknown = ask({"show"});
    EXPECT_EQ(unknown.status, 3);
    EXPECT_THAT(unknown.err, HasSubstr("its certificate is not to be trusted ("));
    EXPECT_THAT(unknown.err, HasSubstr("--cacert FILE names who vouches for it\n"));
    EXPECT_EQ(ask({"--cacert", file, "show", "--count"}), (Ended{0, "2\n", ""}));
    EXPECT_EQ(ask({"--insecure", "show", "--count"}),
              (Ended{0, "2\n",
                     "cimdhcp: warning: --insecure: the identity of the servers is not checked, "
                     "and passwords may be sent unencrypted\n"}));
    const std::string missing = directory() / "missing.pem";
    EXPECT_EQ(ask({"--cacert", missing, "show"}),
              (Ended{3, "", "cimdhcp: " + missing + ": No such file or directory\n"}));
    EXPECT_EQ(ask({"--cacert", tree(), "show"}).status, 3);
}

TEST_F(Remote, ThoseWhomTheSystemTrustsDoNotVouchBesideAGivenCertificate) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root for a mount namespace";
    }
    const std::string other = directory() / "other.pem";
    std::filesystem::copy_file(certificate("IP:127.0.0.1"), other);
    const std::string trusted = certificate("IP:127.0.0.1");
    serve({"--tls-cert", trusted, "--tls-key", directory() / "key.pem"});
    // Where the system trusts the server's.
    const auto ask = [&](const std::string& options) {
        return runAs("/usr/bin/unshare",
                     {"--mount", "/bin/sh", "-c",
                      "set -e; mount -t tmpfs none /etc/ssl/certs; cp " + trusted +
                          " /etc/ssl/certs/ca-certificates.crt; cp " + trusted +
                          " /etc/ssl/certs/own.pem; ln -s own.pem /etc/ssl/certs/$(openssl x509 "
                          "-subject_hash -noout -in " +
                          trusted + ").0; exec " + program() + " --connect " + server_->url() +
                          options + " show --count"});
    };
    EXPECT_EQ(ask(""), (Ended{0, "2\n", ""}));
    const Ended refused = ask(" --cacert " + other);
    EXPECT_EQ(refused.status, 3);
    EXPECT_THAT(refused.err, HasSubstr("its certificate is not to be trusted ("));
    EXPECT_EQ(ask(" --cacert " + trusted), (Ended{0, "2\n", ""}));
}

TEST_F(Remote, ACertificateForAnotherNameIsRefused) {
    const std::string file = certificate("DNS:host.invalid");
    serve({"--tls-cert", file, "--tls-key", directory() / "key.pem"});
    const Ended other = ask({"--cacert", file, "show"});
    EXPECT_EQ(other.status, 3);
    EXPECT_THAT(other.err, HasSubstr("its certificate is not to be trusted ("));
}

TEST_F(Remote, TheTimeIsToldWhenItIsWanted) {
    serve();
    const Ended ended = ask({"show", "--count", "--time"});
    EXPECT_EQ(ended.out, "2\n");
    EXPECT_TRUE(std::regex_match(ended.err, std::regex("cimdhcp: it took [0-9]+\\.[0-9]{3} s\n")))
        << ended.err;
}

}  // namespace
