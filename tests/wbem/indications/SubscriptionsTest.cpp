// Filters, destinations and subscriptions as clients see them, on the real object manager; the
// indications come from a hub of the test's own.
#include "indications/Subscriptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>

#include "cimom/Indications.h"
#include "cimom/ObjectManager.h"
#include "cimom/Results.h"
#include "kit/Files.h"
#include "kit/Listeners.h"
#include "kit/RawServer.h"

namespace cimom::wbem {
namespace {

using std::chrono::milliseconds;
using test::KeptIndications;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

/// A hub that gives every filter what the test tells.
class TestHub final : public IndicationHub {
  public:
    IndicationActivation activate(const IndicationFilter& filter,
                                  IndicationReceiver receiver) override {
        if (!refusal.ok()) {
            return {refusal, {}};
        }
        const std::lock_guard lock(*mutex_);
        const auto at = active_->insert(active_->end(), {filter, std::move(receiver)});
        return {{}, IndicationSubscription(std::make_unique<Ending>(mutex_, active_, at))};
    }

    void tell(const std::string& identifier) {
        const std::lock_guard lock(*mutex_);
        for (const Active& each : *active_) {
            each.receiver({test::indication(identifier), std::chrono::system_clock::now()});
        }
    }
    std::vector<std::string> queries() {
        const std::lock_guard lock(*mutex_);
        std::vector<std::string> all;
        for (const Active& each : *active_) {
            all.push_back(each.filter.query);
        }
        return all;
    }

    Status refusal;

  private:
    struct Active {
        IndicationFilter filter;
        IndicationReceiver receiver;
    };
    class Ending final : public IndicationSubscription::Ended {
      public:
        Ending(std::shared_ptr<std::mutex> mutex, std::shared_ptr<std::list<Active>> active,
               std::list<Active>::iterator at)
            : mutex_(std::move(mutex)), active_(std::move(active)), at_(at) {}
        ~Ending() override {
            const std::lock_guard lock(*mutex_);
            active_->erase(at_);
        }

      private:
        std::shared_ptr<std::mutex> mutex_;
        std::shared_ptr<std::list<Active>> active_;
        std::list<Active>::iterator at_;
    };

    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::list<Active>> active_ = std::make_shared<std::list<Active>>();
};

constexpr const char* creations = "SELECT * FROM CIM_InstCreation";

Instance newInstance(const std::string& className, std::vector<NamedValue> properties) {
    return {{"", "root/interop", className, {}}, std::move(properties)};
}

NamedValue text(const char* name, const std::string& value) {
    return {name, Value::ofString(value)};
}

NamedValue number(const char* name, Type type, std::uint64_t value) {
    return {name, {type, false, Scalar(value)}};
}

NamedValue reference(const char* name, const ObjectPath& path) {
    return {name, {Type::reference, false, Scalar(std::make_shared<const ObjectPath>(path))}};
}

class SubscriptionRequests : public testing::Test {
  protected:
    SubscriptionRequests() {
        settings_.directory = directory_ / "state";
        settings_.delivery.retryInterval = milliseconds(20);
        start();
    }

    void start() {
        subscriptions_.reset();
        manager_.reset();
        hub_.emplace();
        manager_.emplace(Configuration{{ZR_SOURCE_DIR "/schema"}, {}, {}, "testhost"});
        subscriptions_.emplace(*manager_, *hub_, settings_, log_.log());
    }

    PathsResult create(const Instance& instance, const std::string& user = "") {
        return manager_->createInstance(instance, {std::nullopt, user});
    }
    /// The path of what is made; fails the test when it is not.
    ObjectPath made(const Instance& instance, const std::string& user = "") {
        const PathsResult result = create(instance, user);
        EXPECT_TRUE(result.status.ok()) << result.status.message;
        return result.paths.empty() || !result.paths.front() ? ObjectPath() : *result.paths.front();
    }
    ObjectPath filter(const std::string& name = "f", const std::string& user = "") {
        return made(
            newInstance("CIM_IndicationFilter", {text("Name", name), text("Query", creations),
                                                 text("QueryLanguage", "WQL")}),
            user);
    }
    ObjectPath destination(const std::string& url, const std::string& name = "d",
                           const std::string& user = "", std::uint64_t persistence = 2) {
        return made(newInstance("CIM_ListenerDestinationCIMXML",
                                {text("Name", name), text("Destination", url),
                                 number("PersistenceType", Type::uint16, persistence)}),
                    user);
    }
    static Instance subscription(const ObjectPath& from, const ObjectPath& to,
                                 std::vector<NamedValue> further = {}) {
        further.push_back(reference("Filter", from));
        further.push_back(reference("Handler", to));
        return newInstance("CIM_IndicationSubscription", std::move(further));
    }

    Status remove(const ObjectPath& path, const std::string& user = "") {
        return manager_->deleteInstance(path, {std::nullopt, user});
    }
    std::vector<std::optional<Instance>> all(const std::string& className) {
        const auto result = manager_->enumerateInstances({"", "root/interop", className, {}});
        EXPECT_TRUE(result.status.ok()) << result.status.message;
        return result.instances;
    }
    Instance get(const ObjectPath& path) {
        const auto result = manager_->getInstance(path);
        EXPECT_TRUE(result.status.ok()) << result.status.message;
        return result.instances.empty() ? Instance() : *result.instances.front();
    }
    CMPIrc refusal(const Instance& instance, const std::string& user = "") {
        return create(instance, user).status.code;
    }
    /// Waits until there are so many subscriptions.
    void awaitSubscriptions(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + test::longEnough;
        while (all("CIM_IndicationSubscription").size() != count &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        EXPECT_THAT(all("CIM_IndicationSubscription"), SizeIs(count));
    }

    ZR::Testing::TemporaryDirectory directory_;
    SubscriptionSettings settings_;
    test::KeptLog log_;
    std::optional<TestHub> hub_;
    std::optional<ObjectManager> manager_;
    std::optional<Subscriptions> subscriptions_;
};

TEST_F(SubscriptionRequests, TheServerGivesTheKeys) {
    const ObjectPath path = made(newInstance(
        "CIM_IndicationFilter",
        {text("SystemCreationClassName", "Other_System"), text("SystemName", "elsewhere"),
         text("CreationClassName", "Other"), text("Name", "mine"), text("Query", creations),
         text("QueryLanguage", "DMTF:CQL")}));
    EXPECT_EQ(path, (ObjectPath{"testhost",
                                "root/interop",
                                "CIM_IndicationFilter",
                                {text("SystemCreationClassName", "CIM_ComputerSystem"),
                                 text("SystemName", "testhost"),
                                 text("CreationClassName", "CIM_IndicationFilter"),
                                 text("Name", "mine")}}));
    const Instance kept = get(path);
    EXPECT_EQ(test::textIn(kept, "Query"), creations);
    EXPECT_EQ(test::textIn(kept, "QueryLanguage"), "DMTF:CQL");
    EXPECT_EQ(test::textIn(kept, "SourceNamespace"), "root/interop") << "that of the filter";
}

TEST_F(SubscriptionRequests, WhatIsSubscribedToIsDelivered) {
    KeptIndications listener;
    const ObjectPath to = destination(listener.url());
    const ObjectPath path = made(subscription(filter(), to));
    EXPECT_EQ(get(path).path, path);
    EXPECT_THAT(hub_->queries(), ElementsAre(creations));
    hub_->tell("one");
    hub_->tell("two");
    EXPECT_THAT(listener.awaitTexts(2), ElementsAre("0:one", "1:two"));
    EXPECT_EQ(test::textIn(listener.await(1).front().instance, "IndicationFilterName"), "f");
    EXPECT_TRUE(remove(path).ok());
    EXPECT_THAT(hub_->queries(), IsEmpty());
    EXPECT_THAT(all("CIM_IndicationSubscription"), IsEmpty());
}

TEST_F(SubscriptionRequests, EachDestinationCountsForItself) {
    KeptIndications one;
    KeptIndications other;
    const ObjectPath from = filter();
    made(subscription(from, destination(one.url(), "one")));
    hub_->tell("first");
    one.await(1);
    made(subscription(from, destination(other.url(), "other")));
    hub_->tell("second");
    EXPECT_THAT(one.awaitTexts(2), ElementsAre("0:first", "1:second"));
    EXPECT_THAT(other.awaitTexts(1), ElementsAre("0:second"));
    EXPECT_NE(test::textIn(one.await(1).front().instance, "SequenceContext"),
              test::textIn(other.await(1).front().instance, "SequenceContext"));
}

TEST_F(SubscriptionRequests, ReferencesLeadFromFilterAndDestinationToTheSubscription) {
    const ObjectPath from = filter();
    const ObjectPath to = destination("http://127.0.0.1:1");
    AssociationRequest request;
    request.resultClass = "CIM_IndicationSubscription";
    EXPECT_THAT(manager_->referenceNames(from, request).paths, IsEmpty());
    const ObjectPath path = made(subscription(from, to));
    for (const ObjectPath& end : {from, to}) {
        const auto found = manager_->referenceNames(end, request).paths;
        ASSERT_THAT(found, SizeIs(1));
        EXPECT_EQ(*found.front(), path);
    }
}

TEST_F(SubscriptionRequests, WhatIsWrongIsRefusedWithItsStatus) {
    const auto badFilter = [this](const std::string& query, const std::string& language) {
        return refusal(newInstance("CIM_IndicationFilter", {text("Name", "x"), text("Query", query),
                                                            text("QueryLanguage", language)}));
    };
    EXPECT_EQ(badFilter(creations, "SQL"), CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED);
    EXPECT_EQ(badFilter("SELECT", "WQL"), CMPI_RC_ERR_INVALID_QUERY);
    EXPECT_EQ(badFilter("SELECT * FROM CIM_ComputerSystem", "WQL"), CMPI_RC_ERR_INVALID_QUERY);
    EXPECT_EQ(badFilter("SELECT * FROM No_Class", "WQL"), CMPI_RC_ERR_INVALID_QUERY);
    EXPECT_EQ(badFilter("SELECT Other FROM CIM_InstCreation", "WQL"), CMPI_RC_ERR_INVALID_QUERY);
    EXPECT_EQ(refusal(newInstance("CIM_IndicationFilter", {text("Name", "x")})),
              CMPI_RC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(
        refusal(newInstance("CIM_IndicationFilter",
                            {text("Name", "x"), text("Query", creations),
                             text("QueryLanguage", "WQL"), text("SourceNamespace", "root/none")})),
        CMPI_RC_ERR_INVALID_NAMESPACE);
    const ObjectPath from = filter();
    EXPECT_EQ(badFilter(creations, "WQL"), CMPI_RC_OK);
    EXPECT_EQ(badFilter(creations, "WQL"), CMPI_RC_ERR_ALREADY_EXISTS);

    const ObjectPath to = destination("http://127.0.0.1:1");
    ObjectPath none = from;
    none.keys.back().value = Value::ofString("none");
    EXPECT_EQ(refusal(subscription(none, to)), CMPI_RC_ERR_NOT_FOUND);
    EXPECT_EQ(refusal(subscription(to, from)), CMPI_RC_ERR_NOT_FOUND);
    EXPECT_EQ(refusal(newInstance("CIM_IndicationSubscription", {reference("Filter", from)})),
              CMPI_RC_ERR_INVALID_PARAMETER);
    for (const auto& [property, value] :
         {std::pair("OnFatalErrorPolicy", 1), std::pair("SubscriptionState", 3),
          std::pair("RepeatNotificationPolicy", 3)}) {
        EXPECT_EQ(refusal(subscription(
                      from, to, {number(property, Type::uint16, static_cast<unsigned>(value))})),
                  CMPI_RC_ERR_NOT_SUPPORTED)
            << property;
    }
    EXPECT_EQ(refusal(subscription(from, to, {number("SubscriptionDuration", Type::uint64, 0)})),
              CMPI_RC_ERR_INVALID_PARAMETER);
    hub_->refusal = {CMPI_RC_ERR_NOT_SUPPORTED, "no provider"};
    EXPECT_EQ(refusal(subscription(from, to)), CMPI_RC_ERR_NOT_SUPPORTED);
    EXPECT_THAT(all("CIM_IndicationSubscription"), IsEmpty());
    hub_->refusal = {};
    made(subscription(from, to));
    EXPECT_EQ(refusal(subscription(from, to)), CMPI_RC_ERR_ALREADY_EXISTS);
}

TEST_F(SubscriptionRequests, DestinationsThatAreNoListenersAreRefused) {
    for (const char* url :
         {"", "host", "file:///etc/passwd", "ftp://host", "http://", "http://user:geheim@host",
          "http://host:0", "http://host:65536", "http://host/a b", "http://host/\r\nX: y",
          "gopher://host:70/1", "http://[::1", "http://host?x", "unix:///run/socket"}) {
        const PathsResult result = create(newInstance(
            "CIM_ListenerDestinationCIMXML", {text("Name", "x"), text("Destination", url)}));
        EXPECT_EQ(result.status.code, CMPI_RC_ERR_INVALID_PARAMETER) << url;
        EXPECT_EQ(result.status.message.find("geheim"), std::string::npos);
    }
    EXPECT_EQ(refusal(newInstance(
                  "CIM_ListenerDestinationCIMXML",
                  {text("Name", "x"), text("Destination", "http://h/" + std::string(5000, 'x'))})),
              CMPI_RC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(refusal(newInstance("CIM_ListenerDestinationCIMXML",
                                  {text("Name", "x"), text("Destination", "http://h"),
                                   number("Protocol", Type::uint16, 4)})),
              CMPI_RC_ERR_NOT_SUPPORTED);
    EXPECT_THAT(all("CIM_ListenerDestinationCIMXML"), IsEmpty());
}

TEST_F(SubscriptionRequests, WhatIsUsedStays) {
    const ObjectPath from = filter();
    const ObjectPath to = destination("http://127.0.0.1:1", "d", "", 3);
    const ObjectPath path = made(subscription(from, to));
    EXPECT_EQ(remove(from).code, CMPI_RC_ERR_FAILED);
    EXPECT_EQ(remove(to).code, CMPI_RC_ERR_FAILED);
    EXPECT_TRUE(remove(path).ok());
    EXPECT_TRUE(remove(from).ok());
    EXPECT_TRUE(remove(to).ok());
    EXPECT_EQ(remove(to).code, CMPI_RC_ERR_NOT_FOUND);
}

TEST_F(SubscriptionRequests, BelongToTheirUserAsLongAsThereIsOne) {
    settings_.isUser = [](const std::string& name) { return name != "gone"; };
    start();
    const ObjectPath from = filter("f", "ada");
    const ObjectPath to = destination("http://127.0.0.1:1", "d", "ada");
    const ObjectPath path = made(subscription(from, to), "ada");
    EXPECT_EQ(remove(path, "bob").code, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_EQ(manager_
                  ->modifyInstance({path, {number("SubscriptionState", Type::uint16, 4)}},
                                   {std::nullopt, "bob"})
                  .status.code,
              CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_TRUE(remove(path, "ada").ok());
    EXPECT_EQ(remove(from, "bob").code, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_EQ(remove(to, "bob").code, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_TRUE(remove(filter("left", "gone"), "bob").ok());
}

TEST_F(SubscriptionRequests, AreLimitedForEachUser) {
    settings_.limits = {2, 2, 1, 3};
    settings_.isUser = [](const std::string&) { return true; };
    start();
    const auto add = [this](const std::string& name, const std::string& user) {
        return refusal(
            newInstance("CIM_IndicationFilter", {text("Name", name), text("Query", creations),
                                                 text("QueryLanguage", "WQL")}),
            user);
    };
    const auto addDestination = [this](const std::string& name, const std::string& user) {
        return refusal(newInstance("CIM_ListenerDestinationCIMXML",
                                   {text("Name", name), text("Destination", "http://127.0.0.1:1")}),
                       user);
    };
    EXPECT_EQ(add("a", "ada"), CMPI_RC_OK);
    EXPECT_EQ(add("b", "ada"), CMPI_RC_OK);
    EXPECT_EQ(add("c", "ada"), CMPI_RC_ERR_FAILED);
    EXPECT_EQ(add("c", "bob"), CMPI_RC_OK);
    EXPECT_EQ(addDestination("a", "ada"), CMPI_RC_OK);
    EXPECT_EQ(addDestination("b", "ada"), CMPI_RC_OK);
    EXPECT_EQ(addDestination("c", "ada"), CMPI_RC_ERR_FAILED);
    EXPECT_EQ(addDestination("c", "bob"), CMPI_RC_OK);
    EXPECT_EQ(addDestination("d", "bob"), CMPI_RC_ERR_FAILED) << "of all users";
    const auto filters = all("CIM_IndicationFilter");
    const auto destinations = all("CIM_ListenerDestinationCIMXML");
    EXPECT_EQ(refusal(subscription(filters[0]->path, destinations[0]->path), "ada"), CMPI_RC_OK);
    EXPECT_EQ(refusal(subscription(filters[1]->path, destinations[0]->path), "ada"),
              CMPI_RC_ERR_FAILED);
    EXPECT_EQ(refusal(subscription(filters[1]->path, destinations[0]->path), "bob"), CMPI_RC_OK);
}

TEST_F(SubscriptionRequests, CanBeSwitchedOffAndOn) {
    KeptIndications listener;
    const ObjectPath path = made(subscription(filter(), destination(listener.url())));
    const auto set = [&](std::vector<NamedValue> properties,
                         std::optional<std::vector<std::string>> list = std::nullopt) {
        return manager_->modifyInstance({path, std::move(properties)}, {std::move(list), ""})
            .status.code;
    };
    EXPECT_EQ(set({number("SubscriptionState", Type::uint16, 4)}), CMPI_RC_OK);
    EXPECT_THAT(hub_->queries(), IsEmpty());
    Instance whole = get(path);
    EXPECT_EQ(*whole.property("SubscriptionState"),
              number("SubscriptionState", Type::uint16, 4).value);
    EXPECT_EQ(set({number("SubscriptionState", Type::uint16, 2)},
                  std::vector<std::string>{"SubscriptionState"}),
              CMPI_RC_OK);
    hub_->tell("one");
    EXPECT_THAT(listener.awaitTexts(1), ElementsAre("0:one"));
    EXPECT_EQ(set({number("OnFatalErrorPolicy", Type::uint16, 4)}), CMPI_RC_ERR_NOT_SUPPORTED);
    EXPECT_EQ(set({number("OnFatalErrorPolicy", Type::uint16, 2), text("SubscriptionInfo", "why")}),
              CMPI_RC_OK)
        << "it is so already";
    EXPECT_EQ(test::textIn(get(path), "SubscriptionInfo"), "why");
}

TEST_F(SubscriptionRequests, EndWithTheirDuration) {
    made(subscription(filter(), destination("http://127.0.0.1:1"),
                      {number("SubscriptionDuration", Type::uint64, 3)}));
    EXPECT_THAT(hub_->queries(), SizeIs(1));
    awaitSubscriptions(0);
    EXPECT_THAT(hub_->queries(), IsEmpty());
}

TEST_F(SubscriptionRequests, SurviveARestart) {
    KeptIndications listener;
    const ObjectPath path = made(subscription(filter(), destination(listener.url(), "d", "", 3)));
    const ObjectPath off = made(subscription(filter("off"), destination("http://127.0.0.1:1", "e"),
                                             {number("SubscriptionState", Type::uint16, 4)}));
    hub_->tell("one");
    const std::string first = test::textIn(listener.await(1).front().instance, "SequenceContext");
    const Instance before = get(path);
    start();
    EXPECT_EQ(get(path), before);
    EXPECT_EQ(get(off).path, off);
    EXPECT_THAT(hub_->queries(), ElementsAre(creations));
    hub_->tell("two");
    EXPECT_THAT(listener.awaitTexts(2), ElementsAre("0:one", "0:two"));
    EXPECT_NE(test::textIn(listener.await(2).back().instance, "SequenceContext"), first);
    EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(SubscriptionRequests, WhatCannotBeTakenUpAgainIsToldAndKept) {
    made(subscription(filter(), destination("http://127.0.0.1:1")));
    subscriptions_.reset();
    manager_.emplace(Configuration{{ZR_SOURCE_DIR "/schema"}, {}, {}, "testhost"});
    hub_->refusal = {CMPI_RC_ERR_NOT_SUPPORTED, "no provider"};
    subscriptions_.emplace(*manager_, *hub_, settings_, log_.log());
    EXPECT_EQ(log_.await("cannot be taken up again: CIM_ERR_NOT_SUPPORTED no provider"), 1U);
    EXPECT_THAT(all("CIM_IndicationSubscription"), SizeIs(1));
}

TEST_F(SubscriptionRequests, AFileThatCannotBeReadIsKeptAside) {
    const std::string file = settings_.directory / "subscriptions.json";
    filter();
    const std::string good = ZR::Testing::readFile(file);
    std::string twice = good;
    twice.replace(twice.find("\"form\": 1"), 9, "\"form\": 2");
    for (const std::string& bad :
         {std::string("{"), std::string("[]"), twice, good.substr(0, 40)}) {
        ZR::Testing::writeFile(file, bad);
        start();
        EXPECT_THAT(all("CIM_IndicationFilter"), IsEmpty());
        EXPECT_EQ(ZR::Testing::readFile(file + ".bad"), bad);
        EXPECT_GE(log_.await("the server begins without subscriptions"), 1U);
    }
    ZR::Testing::writeFile(file, good);
    std::filesystem::permissions(file, std::filesystem::perms::all);
    start();
    EXPECT_THAT(all("CIM_IndicationFilter"), IsEmpty()) << "others could have written it";
    EXPECT_EQ(log_.await("others than its owner may write it"), 1U);
}

TEST_F(SubscriptionRequests, WhatCannotBeKeptIsRefused) {
    const ObjectPath from = filter();
    const ObjectPath to = destination("http://127.0.0.1:1");
    std::filesystem::remove_all(settings_.directory);
    EXPECT_EQ(refusal(subscription(from, to)), CMPI_RC_ERR_FAILED);
    EXPECT_THAT(hub_->queries(), IsEmpty());
    EXPECT_EQ(remove(from).code, CMPI_RC_ERR_FAILED);
    EXPECT_THAT(all("CIM_IndicationFilter"), SizeIs(1));
}

TEST_F(SubscriptionRequests, WithoutADirectoryTheyEndWithTheServer) {
    settings_.directory.clear();
    start();
    KeptIndications listener;
    made(subscription(filter(), destination(listener.url())));
    hub_->tell("one");
    EXPECT_THAT(listener.awaitTexts(1), ElementsAre("0:one"));
    start();
    EXPECT_THAT(all("CIM_IndicationSubscription"), IsEmpty());
}

TEST_F(SubscriptionRequests, AListenerThatIsSilentIsGivenUpAsThePolicySays) {
    settings_.delivery.removalTime = milliseconds(1);
    settings_.delivery.retryInterval = milliseconds(20);
    start();
    const std::string dead = "http://127.0.0.1:" + std::to_string(::test::deadPort());
    const ObjectPath to = destination(dead);
    const auto policy = [&](const std::string& name, std::uint64_t value) {
        return made(
            subscription(filter(name), to, {number("OnFatalErrorPolicy", Type::uint16, value)}));
    };
    const ObjectPath ignored = policy("ignore", 2);
    const ObjectPath disabled = policy("disable", 3);
    policy("remove", 4);
    hub_->tell("one");
    awaitSubscriptions(2);
    EXPECT_EQ(*get(ignored).property("SubscriptionState"),
              number("SubscriptionState", Type::uint16, 2).value);
    EXPECT_EQ(*get(disabled).property("SubscriptionState"),
              number("SubscriptionState", Type::uint16, 4).value);
    EXPECT_EQ(log_.await("filter \"disable\" for listener \"d\" is disabled"), 1U);
    EXPECT_EQ(log_.await("filter \"remove\" for listener \"d\" is removed"), 1U);
}

TEST_F(SubscriptionRequests, ATransientDestinationGoesWithItsListener) {
    settings_.delivery.removalTime = milliseconds(1);
    start();
    const std::string dead = "http://127.0.0.1:" + std::to_string(::test::deadPort());
    made(subscription(filter(), destination(dead, "d", "", 3)));
    hub_->tell("one");
    awaitSubscriptions(0);
    EXPECT_THAT(all("CIM_ListenerDestinationCIMXML"), IsEmpty());
    EXPECT_THAT(all("CIM_IndicationFilter"), SizeIs(1));
}

TEST_F(SubscriptionRequests, TheServiceTellsHowItDelivers) {
    filter();
    const auto service = all("CIM_IndicationService");
    ASSERT_THAT(service, SizeIs(1));
    EXPECT_EQ(*service.front()->property("DeliveryRetryAttempts"),
              number("", Type::uint16, 3).value);
    const auto capabilities = all("CIM_IndicationServiceCapabilities");
    ASSERT_THAT(capabilities, SizeIs(1));
    EXPECT_EQ(*capabilities.front()->property("MaxListenerDestinations"),
              number("", Type::uint16, 16).value);
    EXPECT_EQ(get(service.front()->path), *service.front());
    EXPECT_EQ(get(capabilities.front()->path), *capabilities.front());
    EXPECT_THAT(all("CIM_ServiceAffectsElement"), SizeIs(1));
    const auto between = all("CIM_ElementCapabilities");
    ASSERT_THAT(between, SizeIs(1));
    EXPECT_EQ(get(between.front()->path), *between.front());
    AssociationRequest ofService;
    ofService.assocClass = "CIM_ElementCapabilities";
    const auto capable = manager_->associators(service.front()->path, ofService);
    EXPECT_EQ(capable.instances, capabilities);
}

}  // namespace
}  // namespace cimom::wbem
