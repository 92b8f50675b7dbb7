// What Prometheus gets: from the program once, from the server, and of other machines from the
// exporter, as its own tools read it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "ProgramRun.h"
#include "ServedProgram.h"
#include "kit/RawServer.h"
#include "kit/Sanitizers.h"

namespace {

using test::Ended;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class MetricsProgram : public test::ProgramTest {
  protected:
    MetricsProgram() { setTree(test::twoInterfaces); }

    std::unique_ptr<test::ServedProgram> start(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{"--tree", tree(), "--data-dir", dataDir()};
        if (arguments.front() == "exporter") {
            all.clear();
        }
        all.insert(all.end(), arguments.begin(), arguments.end());
        return std::make_unique<test::ServedProgram>(
            program(), all,
            std::vector<std::string>{"ZR_CONFIG=" + (directory() / "platform.conf"),
                                     "ZR_LOG_SINK=none"});
    }

    /// What curl prints; the status of HTTP stands behind it in a line of its own.
    std::string get(const std::string& url, const std::vector<std::string>& options = {}) const {
        std::vector<std::string> arguments{"--silent", "--globoff", "--write-out",
                                           "\n%{http_code}"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(url);
        return runAs("/usr/bin/curl", arguments).out;
    }

    /// What promtool has against a page in the text format; empty: nothing.
    std::string lint(const std::string& page) const {
        ZR::Testing::writeFile(directory() / "page", page);
        const Ended ended =
            runAs("/bin/sh", {"-c", "exec promtool check metrics <" + (directory() / "page")});
        return ended == Ended{0, "", ""} ? "" : "failed: " + ended.out + ended.err;
    }

    /// How many families the reference reader of OpenMetrics finds, or why it refuses the page.
    std::string parsed(const std::string& page) const {
        ZR::Testing::writeFile(directory() / "page", page);
        const Ended ended = runAs("/usr/bin/python3",
                                  {"-c",
                                   "import sys\nfrom prometheus_client.openmetrics import parser\n"
                                   "print(len(list(parser.text_string_to_metric_families("
                                   "open(sys.argv[1]).read()))))",
                                   directory() / "page"});
        return ended.status == 0 ? ended.out : ended.err;
    }

    std::string configure(const std::string& json) const {
        ZR::Testing::writeFile(directory() / "exporter.json", json);
        return directory() / "exporter.json";
    }

    std::unique_ptr<test::ServedProgram> startExporter(const std::string& json) const {
        return start({"exporter", "--config", configure(json), "--listen", "127.0.0.1:0"});
    }
};

/// Waits until something is so, as long as a loaded machine may take.
template <typename Condition>
bool soon(const Condition& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// The page without the line of its status, which must be 200.
std::string pageOf(const std::string& got) {
    EXPECT_THAT(got, EndsWith("\n200"));
    return got.substr(0, got.rfind('\n'));
}

const std::string acceptsOpen = "Accept: application/openmetrics-text;version=1.0.0";

TEST_F(MetricsProgram, OfThisMachineArePrintedOnce) {
    const Ended ended = run({"metrics"});
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(lint(ended.out), "");
    EXPECT_THAT(ended.out, HasSubstr("\ndhcp_client_enabled{interface=\"eth0\"} 1\n"
                                     "dhcp_client_enabled{interface=\"eth1\"} 0\n"));
    EXPECT_EQ(run({"--format", "json", "metrics"}).status, 2);
    EXPECT_EQ(run({"metrics", "--count"}).status, 2);
}

TEST_F(MetricsProgram, ReplaceAFileOnlyWhenTheMachineResponds) {
    const std::string file = directory() / "dhcp.prom";
    EXPECT_EQ(run({"metrics", "--output", file}), (Ended{0, "", ""}));
    EXPECT_EQ(lint(ZR::Testing::readFile(file)), "");
    ZR::Testing::writeFile(file, "old");
    const std::string dead = "http://127.0.0.1:" + std::to_string(test::deadPort());
    EXPECT_EQ(runAs(program(), {"--connect", dead, "metrics", "--output", file}).status, 3);
    EXPECT_EQ(ZR::Testing::readFile(file), "old");
}

TEST_F(MetricsProgram, OfAnotherMachineAreTheSame) {
    const auto server = start({"serve", "--listen", "127.0.0.1:0"});
    EXPECT_EQ(runAs(program(), {"--connect", server->url(), "metrics"}).out, run({"metrics"}).out);
    EXPECT_EQ(
        runAs(program(), {"--connect", server->url(), "--connect", "other.example", "metrics"})
            .status,
        2);
}

TEST_F(MetricsProgram, OfAServerAreOnAListenerOfTheirOwn) {
    const auto server = start({"serve", "--listen", "127.0.0.1:0", "--metrics", "127.0.0.1:0"});
    const std::string line = server->line();
    ASSERT_THAT(line, testing::MatchesRegex("Metrics at http://127.0.0.1:[0-9]+/metrics"));
    const std::string url = line.substr(line.find("http"));
    // For the class, and for the instance.
    EXPECT_EQ(runAs(program(), {"--connect", server->url(), "get",
                                "QVXZR_DHCPCapabilities.InstanceID=\"none\""})
                  .status,
              1);
    const std::string text = pageOf(get(url));
    EXPECT_EQ(lint(text), "");
    for (const char* expected :
         {"\ndhcp_client_enabled{interface=\"eth0\"} 1\n",
          "\ncimdhcp_server_requests_total{operation=\"GetInstance\",status=\"CIM_ERR_NOT_FOUND\"}"
          " 1\n",
          "\ncimdhcp_server_http_responses_total{code=\"200\"} 2\n",
          "\ncimdhcp_server_request_duration_seconds_count 2\n",
          "\ncimdhcp_server_connections_opened_total 1\n", "\ncimdhcp_server_refusals_total 0\n",
          "\ncimdhcp_server_subscriptions 0\n", "\ncimdhcp_server_resident_memory_bytes ",
          "\ncimdhcp_server_build_info{version=\"" CIMDHCP_VERSION "\"} 1\n"}) {
        EXPECT_THAT(text, HasSubstr(expected));
    }
    const std::string open = pageOf(get(url, {"--header", acceptsOpen}));
    EXPECT_THAT(open, EndsWith("\n# EOF\n"));
    EXPECT_THAT(parsed(open), testing::MatchesRegex("[12][0-9]\n"));
    EXPECT_THAT(get(url, {"--head"}),
                HasSubstr("\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\n"));
    EXPECT_THAT(get(url + "?a=b"), EndsWith("\n200"));
    // It serves nothing else, and the server's own listener no pages.
    EXPECT_THAT(get(url.substr(0, url.rfind('/')) + "/cimom"), EndsWith("\n404"));
    EXPECT_THAT(get(url, {"--data", "x"}), EndsWith("\n405"));
    EXPECT_THAT(get(url, {"--data", "x", "--request", "GET"}), EndsWith("\n400"));
    EXPECT_THAT(get(url, {"--header", "X: " + std::string(9000, 'x')}), EndsWith("\n431"));
    EXPECT_THAT(get(server->url() + "/metrics"), EndsWith("\n404"));
}

TEST_F(MetricsProgram, OfAServerNeedItsUsersAndAreEncryptedLikeIt) {
    const std::string users = usersFile();
    const auto server =
        start({"serve", "--listen", "127.0.0.1:0", "--metrics", "127.0.0.1:0", "--users", users,
               "--tls-cert", certificate(), "--tls-key", directory() / "key.pem"});
    const std::string line = server->line();
    ASSERT_THAT(line, testing::StartsWith("Metrics at https://"));
    const std::string url = line.substr(line.find("http"));
    const std::string trusted = directory() / "cert.pem";
    EXPECT_THAT(get(url, {"--cacert", trusted}), EndsWith("\n401"));
    const std::string page = pageOf(get(url, {"--cacert", trusted, "--user", "bob:pass-bob"}));
    EXPECT_THAT(page, HasSubstr("\ndhcp_client_up 1\n"));
    // Who may use the server may use this, also when that has changed.
    const Ended added = runAs(
        "/bin/sh", {"-c", "echo pass-eve | " + program() + " user add --users " + users + " eve"});
    ASSERT_EQ(added.status, 0) << added.err;
    ::kill(server->process(), SIGHUP);
    EXPECT_TRUE(soon([&] {
        return get(url, {"--cacert", trusted, "--user", "eve:pass-eve"}).ends_with("\n200");
    }));
    // Where other machines reach it, it needs both.
    EXPECT_EQ(run({"serve", "--listen", "127.0.0.1:0", "--metrics", "0.0.0.0:0"}).status, 3);
    EXPECT_EQ(run({"serve", "--metrics", "here:x"}).status, 2);
}

TEST_F(MetricsProgram, OfTheExporterAreThoseOfTheTarget) {
    const auto server = start({"serve", "--listen", "127.0.0.1:0"});
    const auto exporter = startExporter(R"({"targets": [")" + server->url() + R"("]})");
    const std::string probe = exporter->url() + "/probe?target=" + server->url();
    const std::string text = pageOf(get(probe));
    EXPECT_EQ(lint(text), "");
    EXPECT_THAT(text, testing::StartsWith(run({"metrics"}).out));
    EXPECT_THAT(text, HasSubstr("\nprobe_success 1\n"));
    EXPECT_THAT(text, HasSubstr("\nprobe_duration_seconds 0."));
    EXPECT_THAT(parsed(pageOf(get(probe, {"--header", acceptsOpen}))),
                testing::MatchesRegex("[0-9]+\n"));
    const std::string own = pageOf(get(exporter->url() + "/metrics"));
    EXPECT_EQ(lint(own), "");
    EXPECT_THAT(own, HasSubstr("\ncimdhcp_exporter_probes_total{result=\"success\"} 2\n"));
    EXPECT_THAT(own, HasSubstr("\ncimdhcp_exporter_targets 1\n"));
    EXPECT_THAT(parsed(pageOf(get(exporter->url() + "/metrics", {"--header", acceptsOpen}))),
                testing::MatchesRegex("[0-9]+\n"));
    EXPECT_EQ(get(exporter->url() + "/-/healthy"), "Healthy\n\n200");
    EXPECT_THAT(get(exporter->url() + "/"), EndsWith("\n200"));
    EXPECT_THAT(get(exporter->url() + "/other"), EndsWith("\n404"));
}

TEST_F(MetricsProgram, OfTheExporterAreOnlyThoseOfTargetsThatAreAllowed) {
    const test::RawServer other({});
    const std::string port = ':' + std::to_string(other.port());
    const auto exporter = startExporter(R"({"targets": ["http://127.0.0.1:1", "http://127.1.*.9*)" +
                                        port + R"(", "https://*.example/other"]})");
    const std::string probe = exporter->url() + "/probe";
    const std::vector<std::string> queries = {
        "",
        "?",
        "?target",
        "?target=",
        "?Target=http://127.0.0.1:1",
        "?target=http://127.0.0.1:1&target=http://127.0.0.1:1",
        "?target=http://127.0.0.1:2",
        "?target=http://127.0.0.1",
        "?target=https://127.0.0.1:1",
        "?target=http://127.0.0.1:1/other",
        "?target=http://127.0.0.1:1%00",
        "?target=http://127.0.0.1%00.example:1",
        "?target=http://127.0.0.1:1%20",
        "?target=http://127.0.0.1:1%23x",
        "?target=http://127.0.0.1:1%3Fx",
        "?target=http://user:word@127.0.0.1:1",
        "?target=http://127.0.0.1:1@127.0.0.1" + port,
        "?target=http://127.0.0.1.:1",
        "?target=http://0x7f.0.0.1:1",
        "?target=http://2130706433:1",
        "?target=http://[::ffff:127.0.0.1]:1",
        "?target=http://localhost:1",
        "?target=file:///etc/passwd",
        "?target=ftp://127.0.0.1:1",
        "?target=http://127.1..9" + port,
        "?target=http://127.1.2.3.9" + port,
        "?target=http://127.1.2.8" + port,
        "?target=http://127.1.*.9" + port,
        "?target=http://127.1.%FF.9%FF" + port,
        "?target=https://a.b.example/other",
        "?target=https://.example/other",
        "?target=https://a.example",
        "?target=https://a.example/other/",
        "?target=https://a.example.com/other",
        "?target=" + std::string(5000, 'a'),
        "?target=https://" + std::string(300, 'a') + ".example/other",
    };
    for (const std::string& query : queries) {
        const std::string got = get(probe + query);
        EXPECT_THAT(got, EndsWith("\n400")) << query;
        // What was asked for is not sent back.
        EXPECT_LT(got.size(), 100U) << query;
    }
    EXPECT_TRUE(other.requests().empty());
    EXPECT_THAT(pageOf(get(exporter->url() + "/metrics")),
                HasSubstr("\ncimdhcp_exporter_refused_requests_total " +
                          std::to_string(queries.size()) + "\n"));
    // These are allowed, and no server is there.
    for (const char* target : {"http://127.0.0.1:1", "http://127.0.0.1:1/cimom",
                               "HTTP://127.0.0.1:1", "https://A.Example/other"}) {
        EXPECT_THAT(pageOf(get(probe + "?target=" + target)), HasSubstr("\nprobe_success 0\n"))
            << target;
    }
    EXPECT_THAT(get(probe + "?target=http://127.0.0.1:1", {"--data", ""}), EndsWith("\n405"));
}

TEST_F(MetricsProgram, OfTheExporterComeBeforeTheScraperGivesUp) {
    const test::RawServer silent({});
    const auto exporter =
        startExporter(R"({"timeoutOffset": 0.9, "targets": [")" + silent.url() + R"("]})");
    // Without the header the exporter would wait ten seconds, and the scraper for five.
    const std::string page =
        pageOf(get(exporter->url() + "/probe?target=" + silent.url(),
                   {"--max-time", "5", "--header", "X-Prometheus-Scrape-Timeout-Seconds: 1.0"}));
    EXPECT_THAT(page, HasSubstr("probe_success 0\n"));
    EXPECT_THAT(page, Not(HasSubstr("dhcp_client")));
    EXPECT_EQ(lint(page), "");
}

TEST_F(MetricsProgram, OfManyTargetsAtOnceTakeBoundedThreadsAndMemory) {
    const test::RawServer silent({});
    constexpr int number = 256;
    std::string targets;
    std::string urls;
    for (int each = 0; each < number; ++each) {
        const std::string target = silent.url() + "/" + std::to_string(each);
        targets += (targets.empty() ? "\"" : ", \"") + target + '"';
        urls += "url = \"URL/probe?target=" + target + "\"\n";
    }
    const auto server = start({"serve", "--listen", "127.0.0.1:0"});
    // One second, for those that wait for their turn, too.
    const auto exporter =
        startExporter(R"({"timeout": 1, "targets": [)" + targets + ", \"" + server->url() + "\"]}");
    for (std::size_t at = 0; (at = urls.find("URL", at)) != std::string::npos;) {
        urls.replace(at, 3, exporter->url());
    }
    ZR::Testing::writeFile(directory() / "urls", urls);
    const Ended ended =
        runAs("/usr/bin/curl", {"--silent", "--show-error", "--parallel", "--parallel-immediate",
                                "--parallel-max", "256", "--config", directory() / "urls"});
    EXPECT_EQ(ended.status, 0) << ended.err;
    std::size_t failures = 0;
    const std::string failure = "\nprobe_success 0\n";
    for (std::size_t at = 0; (at = ended.out.find(failure, at)) != std::string::npos; ++at) {
        ++failures;
    }
    EXPECT_EQ(failures, number);
    EXPECT_THAT(pageOf(get(exporter->url() + "/probe?target=" + server->url())),
                HasSubstr("\nprobe_success 1\n"));
    const std::string status =
        ZR::Testing::readFile("/proc/" + std::to_string(exporter->process()) + "/status");
    const auto value = [&status](const std::string& name) {
        return std::stoul(status.substr(status.find(name) + name.size()));
    };
    // One for each of those that are asked at the same time, and some for the listener.
    EXPECT_LE(value("\nThreads:"), 80U);
    if (!ZR::Testing::sanitized) {
        EXPECT_LT(value("\nVmHWM:"), 65536U) << "KiB";
    }
}

TEST_F(MetricsProgram, OfATargetThatSendsGarbageAreAFailure) {
    const test::RawServer garbage(
        {test::httpResponse("<html/>"),
         test::httpResponse("", "302 Found", "Location: http://127.0.0.1:1/\r\n"),
         test::httpResponse(std::string(2U << 20U, ' '))});
    const auto exporter = startExporter(R"({"targets": [")" + garbage.url() + R"("]})");
    for (int number = 0; number < 3; ++number) {
        EXPECT_THAT(pageOf(get(exporter->url() + "/probe?target=" + garbage.url())),
                    HasSubstr("probe_success 0\n"));
    }
    EXPECT_EQ(garbage.requests().size(), 3U);
}

TEST_F(MetricsProgram, OfTheExporterFollowItsConfiguration) {
    const auto exporter = startExporter(R"({"targets": ["http://127.0.0.1:1"]})");
    const auto await = [&](const std::string& line) {
        return soon([&] {
            return get(exporter->url() + "/metrics").find('\n' + line + '\n') != std::string::npos;
        });
    };
    configure(R"({"targets": ["http://127.0.0.1:2", "http://127.0.0.1:3"]})");
    ::kill(exporter->process(), SIGHUP);
    EXPECT_TRUE(await("cimdhcp_exporter_targets 2"));
    EXPECT_THAT(get(exporter->url() + "/probe?target=http://127.0.0.1:1"), EndsWith("\n400"));
    configure("{");
    ::kill(exporter->process(), SIGHUP);
    EXPECT_TRUE(await("cimdhcp_exporter_config_reload_successful 0"));
    EXPECT_TRUE(await("cimdhcp_exporter_targets 2"));
    EXPECT_EQ(exporter->end(), 0);
}

TEST_F(MetricsProgram, AConfigurationIsChecked) {
    const auto check = [this](const std::string& json) {
        return runAs(program(), {"exporter", "--check", "--config", configure(json)});
    };
    const std::string file = directory() / "exporter.json";
    EXPECT_EQ(check(R"({"targets": ["a.example"]})"),
              (Ended{0, file + ": good, with 1 target\n", ""}));
    EXPECT_EQ(check(R"({"timeout": 2.5, "timeoutOffset": 0.1, "namespace": "root/x",
                        "targets": ["a", {"target": "*.example", "timeout": 1}]})"),
              (Ended{0, file + ": good, with 2 targets\n", ""}));
    const std::pair<const char*, const char*> bad[] = {
        {"", "parse error"},
        {"[]", "an object with \"targets\" is wanted"},
        {"{}", "\"targets\" is a list of at least one target"},
        {R"({"targets": []})", "\"targets\" is a list of at least one target"},
        {R"({"targets": "a"})", "\"targets\" is not known here"},
        {R"({"targets": [5]})", "a target is a text or an object"},
        {R"({"targets": [{"timeout": 1}]})", "target \"\""},
        {R"({"targets": ["ftp://a"]})", "only http:// and https:// are spoken"},
        {R"({"targets": ["https://u:p@a"]})", "a URL cannot hold a user and a password"},
        {R"({"targets": ["https://a:*"]})", "a port is a number"},
        {R"({"targets": ["https://a/*"]})", "the form is https://HOST"},
        {R"({"targets": ["a"], "timeout": 0})", "\"timeout\" is a number of seconds"},
        {R"({"targets": ["a"], "timeout": "5"})", "type must be number"},
        {R"({"targets": ["a"], "timeot": 1})", "\"timeot\" is not known here"},
        {R"({"targets": [{"target": "a", "timeoutOffset": 1}]})", "is not known for a target"},
        {R"({"targets": ["a"], "cacert": "/none"})", "/none: No such file"},
        {R"({"targets": [{"target": "a", "credentials": "/none"}]})", "/none"},
    };
    for (const auto& [json, reason] : bad) {
        const Ended ended = check(json);
        EXPECT_NE(ended.status, 0) << json;
        EXPECT_THAT(ended.err, testing::StartsWith("cimdhcp: " + file + ": ")) << json;
        EXPECT_THAT(ended.err, HasSubstr(reason)) << json;
    }
    EXPECT_EQ(runAs(program(), {"exporter", "--check", "--config", "/none"}).status, 3);
    EXPECT_EQ(runAs(program(), {"exporter"}).status, 2);
}

}  // namespace
