// The data-class pattern, on the hand-declared types of models/Probe.svc: presence flags, setters that take
// ownership and hand back what they replace, moving objects between data objects, and the order in which a data
// object frees what it owns.
#include "tests/soap/models/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace probes::Probe;

namespace {

// ---- presence flags ------------------------------------------------------------------------

struct PresenceCase {
    const char* property;
    std::function<void(Holder2&)> set;
    std::function<bool(const Holder2&)> has;
};

class PresenceTest : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(PresenceTest, UnsetIsNotPresentAndSettingTheZeroValueMakesItPresent) {
    Holder2 holder;
    EXPECT_FALSE(GetParam().has(holder));
    GetParam().set(holder);
    EXPECT_TRUE(GetParam().has(holder));
    GetParam().set(holder); // setting again never clears it
    EXPECT_TRUE(GetParam().has(holder));
}

INSTANTIATE_TEST_SUITE_P(
    ZeroValues, PresenceTest,
    ::testing::Values(
        PresenceCase{"Size", [](Holder2& h) { h.SetSize(0); }, [](const Holder2& h) { return h.HasSize(); }},
        PresenceCase{"Flag", [](Holder2& h) { h.SetFlag(false); }, [](const Holder2& h) { return h.HasFlag(); }},
        PresenceCase{"Holder", [](Holder2& h) { h.SetHolder(QString()); },
                     [](const Holder2& h) { return h.HasHolder(); }},
        PresenceCase{"Tint", [](Holder2& h) { h.SetTint(Colour2::Red); }, [](const Holder2& h) { return h.HasTint(); }},
        PresenceCase{"Tags", [](Holder2& h) { h.SetTags({}); }, [](const Holder2& h) { return h.HasTags(); }},
        PresenceCase{"First", [](Holder2& h) { (void)h.SetFirst(nullptr); },
                     [](const Holder2& h) { return h.HasFirst(); }},
        PresenceCase{"Amount", [](Holder2& h) { (void)h.SetAmount(nullptr); },
                     [](const Holder2& h) { return h.HasAmount(); }},
        PresenceCase{"Items", [](Holder2& h) { (void)h.SetItems({}); }, [](const Holder2& h) { return h.HasItems(); }}),
    [](const auto& info) { return std::string(info.param.property); });

TEST(DataObject, StartsEmptyAndReadsIgnoreThePresenceFlag) {
    Holder2 holder;
    EXPECT_EQ(holder.Size(), 0);
    EXPECT_EQ(holder.Strict(), 0);
    EXPECT_TRUE(holder.Label().isEmpty());
    EXPECT_EQ(holder.First(), nullptr);
    EXPECT_TRUE(holder.Items().empty());
    holder.SetStrict(5); // a required property: stored, no flag
    holder.SetSize(3);
    EXPECT_EQ(holder.Strict(), 5);
    EXPECT_EQ(holder.Size(), 3);
}

// ---- ownership and destruction -------------------------------------------------------------

std::vector<std::string> journal;

/// An item that records its destruction and checks that its owner cleared its slot first.
struct ProbeItem : Item {
    ProbeItem(std::string tag, const Holder2* owner = nullptr, int slot = -1) : tag(std::move(tag)), owner(owner), slot(slot) {}
    ~ProbeItem() override {
        if (owner && slot >= 0) {
            EXPECT_EQ(owner->Items()[size_t(slot)], nullptr) << tag;
        } else if (owner) {
            // Single objects go after every array: the array is already empty by then.
            EXPECT_TRUE(owner->Items().empty()) << tag;
        }
        journal.push_back(tag);
    }
    std::string tag;
    const Holder2* owner;
    int slot;
};

struct ProbeDecimal : soap::TXSDecimal {
    ~ProbeDecimal() override { journal.push_back("Amount"); }
};
struct ProbeDateTime : soap::TXSDateTime {
    ~ProbeDateTime() override { journal.push_back("When"); }
};

class OwnershipTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

/// An array value of owned elements (nullptr for an empty slot).
std::vector<std::unique_ptr<Item2>> owned(std::initializer_list<Item2*> elements) {
    std::vector<std::unique_ptr<Item2>> v;
    for (Item2* e : elements) v.emplace_back(e);
    return v;
}

TEST_F(OwnershipTest, ArraysAreFreedFirstSkippingEmptySlotsThenObjectsInDeclarationOrder) {
    auto* holder = new Holder; // the element class frees like its type class
    (void)holder->SetSecond(std::make_unique<ProbeItem>("Second", holder));
    (void)holder->SetFirst(std::make_unique<ProbeItem>("First", holder));
    (void)holder->SetWhen(std::make_unique<ProbeDateTime>());
    (void)holder->SetAmount(std::make_unique<ProbeDecimal>());
    (void)holder->SetItems(owned({new ProbeItem("Items[0]", holder, 0), nullptr, new ProbeItem("Items[2]", holder, 2)}));
    delete static_cast<soap::TRemotable*>(holder);
    EXPECT_EQ(journal, (std::vector<std::string>{"Items[0]", "Items[2]", "Amount", "When", "First", "Second"}));
}

TEST_F(OwnershipTest, ADerivedClassFreesItsOwnObjectsAndAPlainOneNothing) {
    {
        Derived derived;
        (void)derived.SetExtra(std::make_unique<ProbeItem>("Extra"));
    }
    { Item2 item; }
    EXPECT_EQ(journal, std::vector<std::string>{"Extra"});
}

TEST_F(OwnershipTest, SelfReferencingAndMutuallyReferencingTypesFreeTheWholeChain) {
    int freed = 0;
    struct CountedNode : Node {
        explicit CountedNode(int& freed) : freed(freed) {}
        ~CountedNode() override { ++freed; }
        int& freed;
    };
    struct CountedPeer : Peer {
        explicit CountedPeer(int& freed) : freed(freed) {}
        ~CountedPeer() override { ++freed; }
        int& freed;
    };
    auto head = std::make_unique<CountedNode>(freed);
    auto second = std::make_unique<CountedNode>(freed);
    auto peer = std::make_unique<CountedPeer>(freed);
    (void)peer->SetBack(std::make_unique<CountedNode>(freed));
    (void)second->SetOther(std::move(peer));
    (void)head->SetNext(std::move(second));
    head.reset();
    EXPECT_EQ(freed, 4);
}

// Ownership passes only as std::unique_ptr: a pointer that another object owns cannot be handed to a setter.
static_assert(!std::is_invocable_v<decltype(&Holder2::SetFirst), Holder2&, Item2*>);
static_assert(!std::is_invocable_v<decltype(&Holder2::SetItems), Holder2&, const ArrayOfItem&>);
static_assert(std::is_invocable_v<decltype(&Holder2::SetFirst), Holder2&, std::nullptr_t>);

TEST_F(OwnershipTest, AnObjectSetterHandsBackWhatItReplaced) {
    Holder2 holder;
    auto* a = new ProbeItem("a");
    EXPECT_EQ(holder.SetFirst(std::unique_ptr<Item2>(a)), nullptr);
    std::unique_ptr<Item2> replaced = holder.SetFirst(std::make_unique<ProbeItem>("b"));
    EXPECT_EQ(replaced.get(), a);
    EXPECT_TRUE(journal.empty());
    replaced.reset();
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    (void)holder.SetFirst(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(holder.First(), nullptr);
}

// The transfer that used to free an object its new owner held: take from one, set on the other, clear the first.
TEST_F(OwnershipTest, MovingObjectsBetweenDataObjectsFreesEachOnce) {
    {
        Holder2 a, b;
        (void)a.SetFirst(std::make_unique<ProbeItem>("moved"));
        (void)a.SetItems(owned({new ProbeItem("item0"), nullptr, new ProbeItem("item2")}));
        Item2* moved = a.First();
        EXPECT_EQ(b.SetFirst(a.TakeFirst()), nullptr);
        EXPECT_EQ(a.SetFirst({}), nullptr) << "a no longer holds it";
        EXPECT_EQ(b.First(), moved);
        EXPECT_TRUE(a.HasFirst()) << "taking leaves the presence flag";
        EXPECT_TRUE(b.SetItems(a.TakeItems()).empty());
        EXPECT_TRUE(a.Items().empty());
        ASSERT_EQ(b.Items().size(), 3u);
        EXPECT_EQ(b.Items()[1], nullptr);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"item0", "item2", "moved"}));
}

TEST_F(OwnershipTest, AnArraySetterHandsBackTheElementsItHeld) {
    Holder2 holder;
    auto* kept = new ProbeItem("kept");
    (void)holder.SetItems(owned({kept, new ProbeItem("dropped"), nullptr}));
    // Growing the array: take it, change it, set it back; nothing is handed back then.
    auto items = holder.TakeItems();
    ASSERT_EQ(items.size(), 3u);
    items.erase(items.begin() + 1, items.end());
    items.push_back(std::make_unique<ProbeItem>("added"));
    EXPECT_EQ(journal, std::vector<std::string>{"dropped"});
    EXPECT_TRUE(holder.SetItems(std::move(items)).empty());
    auto released = holder.SetItems(owned({new ProbeItem("other")}));
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].get(), kept);
    released.clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"dropped", "kept", "added"}));
    EXPECT_EQ(holder.Items().size(), 1u);
}

} // namespace
