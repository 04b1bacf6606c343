// The data-class pattern, on the hand-declared types of models/Probe.svc: presence flags, setters
// that hand back what they replace, and the order in which a data object frees what it owns.
#include "tests/soap/models/Probe.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST_F(OwnershipTest, ArraysAreFreedFirstSkippingEmptySlotsThenObjectsInDeclarationOrder) {
    auto* holder = new Holder; // the element class frees like its type class
    (void)holder->SetSecond(new ProbeItem("Second", holder));
    (void)holder->SetFirst(new ProbeItem("First", holder));
    (void)holder->SetWhen(new ProbeDateTime);
    (void)holder->SetAmount(new ProbeDecimal);
    (void)holder->SetItems({new ProbeItem("Items[0]", holder, 0), nullptr, new ProbeItem("Items[2]", holder, 2)});
    delete static_cast<soap::TRemotable*>(holder);
    EXPECT_EQ(journal, (std::vector<std::string>{"Items[0]", "Items[2]", "Amount", "When", "First", "Second"}));
}

TEST_F(OwnershipTest, ADerivedClassFreesItsOwnObjectsAndAPlainOneNothing) {
    {
        Derived derived;
        (void)derived.SetExtra(new ProbeItem("Extra"));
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
    auto* head = new CountedNode(freed);
    auto* second = new CountedNode(freed);
    (void)head->SetNext(second);
    auto* peer = new CountedPeer(freed);
    (void)second->SetOther(peer);
    (void)peer->SetBack(new CountedNode(freed));
    delete head;
    EXPECT_EQ(freed, 4);
}

TEST_F(OwnershipTest, AnObjectSetterHandsBackWhatItReplaced) {
    Holder2 holder;
    auto* a = new ProbeItem("a");
    auto* b = new ProbeItem("b");
    EXPECT_EQ(holder.SetFirst(a), nullptr);
    EXPECT_EQ(holder.SetFirst(a), nullptr); // the same object again is not handed back
    std::unique_ptr<Item2> replaced = holder.SetFirst(b);
    EXPECT_EQ(replaced.get(), a);
    EXPECT_TRUE(journal.empty());
    replaced.reset();
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
}

TEST_F(OwnershipTest, AnArraySetterHandsBackOnlyTheElementsTheNewArrayDropped) {
    Holder2 holder;
    auto* kept = new ProbeItem("kept");
    auto* dropped = new ProbeItem("dropped");
    (void)holder.SetItems({kept, dropped, nullptr, dropped});
    ArrayOfItem grown = holder.Items();
    grown.erase(grown.begin() + 1, grown.end());
    grown.push_back(new ProbeItem("added"));
    auto released = holder.SetItems(grown);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].get(), dropped);
    released.clear();
    EXPECT_EQ(journal, std::vector<std::string>{"dropped"});
    EXPECT_EQ(holder.Items().size(), 2u);
}

} // namespace
