// Who may use a server with users, and for what.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "kit/WireSupport.h"

namespace cimom::test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class WbemUsers : public testing::Test {
  public:
    static wbem::ServerSettings withUsers() {
        wbem::ServerSettings settings;
        settings.users = {{{"ada", wbem::Role::modify, wbem::hashPassword("secret")},
                           {"bob", wbem::Role::read, wbem::hashPassword("pass:word")}}};
        settings.refusalDelay = std::chrono::milliseconds(50);
        return settings;
    }

    inline static const std::string ada = "Authorization: Basic YWRhOnNlY3JldA==\r\n";
    inline static const std::string bob = "Authorization: Basic Ym9iOnBhc3M6d29yZA==\r\n";
    inline static const std::string wrong = "Authorization: Basic YWRhOndyb25n\r\n";

  protected:
    HttpResponse ask(const std::string& authorization, const std::string& method,
                     const std::string& parameters) {
        return server.ask(httpRequest(method, callXml(method, parameters), authorization));
    }
    unsigned statusOf(const std::string& authorization) {
        return ask(authorization, "EnumerateInstanceNames", classParameter("Test_Left")).status;
    }

    TestServer server{withUsers()};
    const std::string modification = parameter(
        "ModifiedInstance",
        "<VALUE.NAMEDINSTANCE>" + instanceName("Test_Left", "l1") +
            "<INSTANCE CLASSNAME=\"Test_Left\"><PROPERTY NAME=\"Note\" TYPE=\"string\"><VALUE>by "
            "users</VALUE></PROPERTY></INSTANCE></VALUE.NAMEDINSTANCE>");
};

TEST_F(WbemUsers, OthersAreNotServed) {
    EXPECT_EQ(statusOf(ada), 200U);
    EXPECT_EQ(statusOf(bob), 200U);
    EXPECT_EQ(statusOf(ada), 200U);  // remembered
    const HttpResponse refused = ask("", "GetClass", classParameter("Test_Left"));
    EXPECT_EQ(refused.status, 401U);
    EXPECT_EQ(refused.header("WWW-Authenticate"), "Basic realm=\"CIM\", charset=\"UTF-8\"");
    EXPECT_EQ(refused.body, "");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(statusOf(wrong), 401U);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(statusOf("Authorization: Basic ZXZlOnNlY3JldA==\r\n"), 401U);
    EXPECT_EQ(statusOf("Authorization: Bearer secret\r\n"), 401U);
    EXPECT_EQ(statusOf(ada + ada), 400U);
    EXPECT_THAT(server.log(wbem::LogKind::refusal),
                ElementsAre("refused user ada from 127.0.0.1, refusal number 1",
                            "refused an unknown user from 127.0.0.1, refusal number 2",
                            "refused an unknown user from 127.0.0.1, refusal number 3"));
}

TEST(WbemAuthentication, ClientsThatAskWithoutCredentialsDoNotWaitAndAreNotLogged) {
    wbem::ServerSettings settings = WbemUsers::withUsers();
    // Longer than a client waits here.
    settings.refusalDelay = std::chrono::hours(1);
    TestServer server(settings);
    const std::string body = callXml("GetClass", classParameter("Test_Left"));
    RawClient client(server.port());
    for (int count = 0; count < 3; ++count) {
        client.send(httpRequest("GetClass", body));
        EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 401U);
    }
    client.send(httpRequest("GetClass", body, WbemUsers::ada));
    EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 200U);
    EXPECT_THAT(server.log(wbem::LogKind::refusal), IsEmpty());
    client.send(httpRequest("GetClass", body, WbemUsers::wrong));
    while (server.log(wbem::LogKind::refusal).empty()) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(client.isRespondedWithin(std::chrono::milliseconds(100)));
}

TEST_F(WbemUsers, TheBodyOfAStrangerIsNotWaitedFor) {
    for (const std::string& credentials : {std::string(), wrong}) {
        for (const char* const length :
             {"Content-Length: 1000000\r\n", "Content-Length: 100\r\nExpect: 100-continue\r\n",
              "Transfer-Encoding: chunked\r\n"}) {
            RawClient client(server.port());
            client.send(headFor("GetClass", "", std::string(length) + credentials));
            const auto response = client.receive();
            ASSERT_TRUE(response) << length;
            EXPECT_EQ(response->status, 401U);
            EXPECT_TRUE(client.waitForEnd());
        }
    }
    // Who shows a right password is waited for, whether it is remembered or not.
    for (int count = 0; count < 2; ++count) {
        RawClient client(server.port());
        const std::string body = callXml("GetClass", classParameter("Test_Left"));
        client.send(
            headFor("GetClass", std::to_string(body.size()), "Expect: 100-continue\r\n" + bob));
        ASSERT_TRUE(client.awaitResponse());
        client.send(body);
        EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 200U);
    }
}

TEST(WbemAuthentication, AnAddressThatGuessesCostsOnlyItself) {
    wbem::ServerSettings settings = WbemUsers::withUsers();
    settings.limits.checksEach = 2;
    settings.refusalDelay = std::chrono::hours(1);
    TestServer server(settings);
    const std::string body = callXml("GetClass", classParameter("Test_Left"));
    const auto statusFrom = [&](const char* address, const std::string& credentials) {
        RawClient client(server.port(), address);
        client.send(httpRequest("GetClass", body, credentials));
        return client.receive().value_or(HttpResponse());
    };
    EXPECT_EQ(statusFrom("127.0.0.2", WbemUsers::ada).status, 200U);
    std::vector<RawClient> guessing;
    for (int count = 0; count < 2; ++count) {
        guessing.emplace_back(server.port(), "127.0.0.2")
            .send(httpRequest("GetClass", body, WbemUsers::wrong));
    }
    while (server.log(wbem::LogKind::refusal).size() < 2) {
        std::this_thread::yield();
    }
    const HttpResponse beyond = statusFrom("127.0.0.2", WbemUsers::bob);
    EXPECT_EQ(beyond.status, 503U);
    EXPECT_EQ(beyond.header("Retry-After"), "10");
    EXPECT_EQ(statusFrom("127.0.0.2", WbemUsers::ada).status, 200U);  // remembered
    EXPECT_EQ(statusFrom("127.0.0.1", WbemUsers::bob).status, 200U);
    EXPECT_THAT(server.log(wbem::LogKind::refusal), SizeIs(2));
}

TEST(WbemAuthentication, WrongPasswordsOfAnAddressHaveARate) {
    wbem::ServerSettings settings = WbemUsers::withUsers();
    settings.limits.refusalsEach = 2;
    settings.refusalDelay = std::chrono::milliseconds(0);
    TestServer server(settings);
    std::vector<unsigned> statuses;
    for (int count = 0; count < 5; ++count) {
        RawClient client(server.port(), "127.0.0.2");
        client.send(httpRequest("GetClass", "<not read>", WbemUsers::wrong));
        statuses.push_back(client.receive().value_or(HttpResponse()).status);
    }
    EXPECT_THAT(statuses, ElementsAre(401, 401, 401, 503, 503));
    EXPECT_EQ(server.ask(httpRequest("GetClass", "<not read>", WbemUsers::wrong)).status, 401U);
}

TEST_F(WbemUsers, ARequestOfAStrangerIsNotEvenRead) {
    const HttpResponse response = server.ask(httpRequest("GetClass", "<not XML"));
    EXPECT_EQ(response.status, 401U);
    EXPECT_EQ(server.ask(httpRequest("GetClass", "<not XML", ada)).status, 400U);
}

TEST_F(WbemUsers, AConnectionIsNotTrustedForItsPast) {
    RawClient client(server.port());
    const std::string body = callXml("GetClass", classParameter("Test_Left"));
    client.send(httpRequest("GetClass", body, ada));
    EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 200U);
    client.send(httpRequest("GetClass", body));
    EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 401U);
    client.send(httpRequest("GetClass", body, bob));
    EXPECT_EQ(client.receive().value_or(HttpResponse()).status, 200U);
}

TEST_F(WbemUsers, OnlyTheRoleModifyModifies) {
    EXPECT_EQ(errorOf(responseOf(ask(bob, "ModifyInstance", modification).body)),
              "2 this needs the right to modify");
    EXPECT_EQ(errorOf(responseOf(ask(ada, "ModifyInstance", modification).body)), "");
    const auto log = server.log(wbem::LogKind::modification);
    ASSERT_THAT(log, SizeIs(2));
    EXPECT_THAT(log[0], HasSubstr("user=\"bob\" address=127.0.0.1 "));
    EXPECT_THAT(log[0], HasSubstr("status=CIM_ERR_ACCESS_DENIED"));
    EXPECT_THAT(log[1], HasSubstr("user=\"ada\""));
    EXPECT_THAT(log[1], HasSubstr("-> \"by users\" status=OK"));
}

TEST_F(WbemUsers, AreTakenAnewWhileTheServerRuns) {
    EXPECT_EQ(statusOf(ada), 200U);
    server.running().renewUsers({{"ada", wbem::Role::modify, wbem::hashPassword("other")}});
    EXPECT_EQ(statusOf(ada), 401U);
    EXPECT_EQ(statusOf(bob), 401U);
    server.running().renewUsers({{"ada", wbem::Role::modify, wbem::hashPassword("secret")}});
    EXPECT_EQ(statusOf(ada), 200U);
    TestServer open;
    EXPECT_THROW(open.running().renewUsers({}), wbem::ServerError);
}

TEST_F(WbemUsers, AnEnumerationBelongsToItsUser) {
    const std::string context =
        output(responseOf(ask(ada, "OpenEnumerateInstances", classParameter("Test_Left")).body),
               "EnumerationContext");
    const std::string pull =
        valueParameter("EnumerationContext", context) + valueParameter("MaxObjectCount", "10");
    EXPECT_THAT(errorOf(responseOf(ask(bob, "PullInstancesWithPath", pull).body)),
                testing::StartsWith("21 "));
    EXPECT_THAT(returned(responseOf(ask(ada, "PullInstancesWithPath", pull).body)), SizeIs(2));
}

TEST_F(WbemUsers, NoSecretIsLogged) {
    statusOf(ada);
    statusOf(wrong);
    ask(ada, "ModifyInstance", modification);
    for (const auto kind :
         {wbem::LogKind::notice, wbem::LogKind::modification, wbem::LogKind::refusal,
          wbem::LogKind::request, wbem::LogKind::failure}) {
        for (const std::string& line : server.log(kind)) {
            EXPECT_THAT(line, testing::Not(HasSubstr("secret")));
            EXPECT_THAT(line, testing::Not(HasSubstr("wrong")));
            EXPECT_THAT(line, testing::Not(HasSubstr("YWRh")));
        }
    }
}

TEST(WbemReadOnly, RefusesToModify) {
    wbem::ServerSettings settings;
    settings.readOnly = true;
    TestServer server(settings);
    EXPECT_EQ(
        errorOf(server.call("ModifyInstance",
                            parameter("ModifiedInstance", "<VALUE.NAMEDINSTANCE>" +
                                                              instanceName("Test_Left", "l1") +
                                                              "<INSTANCE CLASSNAME=\"Test_Left\"/>"
                                                              "</VALUE.NAMEDINSTANCE>"))),
        "2 this needs the right to modify");
}

}  // namespace cimom::test
