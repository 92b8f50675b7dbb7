// Who may use a server with users, and for what.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/WireSupport.h"

namespace cimom::test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class WbemUsers : public testing::Test {
  protected:
    static wbem::ServerSettings withUsers() {
        wbem::ServerSettings settings;
        settings.users = {{{"ada", wbem::Role::modify, wbem::hashPassword("secret")},
                           {"bob", wbem::Role::read, wbem::hashPassword("pass:word")}}};
        settings.refusalDelay = std::chrono::milliseconds(50);
        return settings;
    }

    HttpResponse ask(const std::string& authorization, const std::string& method,
                     const std::string& parameters) {
        return server.ask(httpRequest(method, callXml(method, parameters), authorization));
    }
    unsigned statusOf(const std::string& authorization) {
        return ask(authorization, "EnumerateInstanceNames", classParameter("Test_Left")).status;
    }

    TestServer server{withUsers()};
    const std::string ada = "Authorization: Basic YWRhOnNlY3JldA==\r\n";
    const std::string bob = "Authorization: Basic Ym9iOnBhc3M6d29yZA==\r\n";
    const std::string wrong = "Authorization: Basic YWRhOndyb25n\r\n";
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
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse refused = ask("", "GetClass", classParameter("Test_Left"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(refused.status, 401U);
    EXPECT_EQ(refused.header("WWW-Authenticate"), "Basic realm=\"CIM\", charset=\"UTF-8\"");
    EXPECT_EQ(refused.body, "");
    EXPECT_EQ(statusOf(wrong), 401U);
    EXPECT_EQ(statusOf("Authorization: Basic ZXZlOnNlY3JldA==\r\n"), 401U);
    EXPECT_EQ(statusOf("Authorization: Bearer secret\r\n"), 401U);
    EXPECT_EQ(statusOf(ada + ada), 400U);
    EXPECT_THAT(server.log(wbem::LogKind::refusal),
                ElementsAre("refused a client without credentials from 127.0.0.1, refusal number 1",
                            "refused user ada from 127.0.0.1, refusal number 2",
                            "refused an unknown user from 127.0.0.1, refusal number 3",
                            "refused an unknown user from 127.0.0.1, refusal number 4"));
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
