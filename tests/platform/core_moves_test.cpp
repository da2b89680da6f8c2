// Moves reaching a node's subtree: whatever was read, moved, added or taken away before, every node
// reads as the product of the local transforms of its chain, every node that takes notice of moves
// hears of each one once, and a reader of a node's version sees each move after its last read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"

using namespace platform;

namespace {

class Listener : public Node3D {
public:
    using Node3D::Node3D;
    int changes = 0;
    std::function<void()> on_next_move;  // runs once, inside the move's notice

protected:
    void transform_changed() override {
        ++changes;
        if (on_next_move) {
            auto f = std::move(on_next_move);
            on_next_move = nullptr;
            f();
        }
    }
};

// The global transform worked out from scratch: the same products in the same order.
Transform3D chain_of(const Node3D* n) {
    const Node3D* p = n->parent_spatial();
    return p ? chain_of(p) * n->transform() : n->transform();
}

bool same_bits(const Transform3D& a, const Transform3D& b) {
    return std::memcmp(&a.basis, &b.basis, sizeof a.basis) == 0 && std::memcmp(&a.origin, &b.origin, sizeof a.origin) == 0;
}

// Reads the given nodes in the given order and checks each against its chain.
void expect_in_place(const std::vector<Node3D*>& nodes, const std::string& what) {
    for (Node3D* n : nodes)
        EXPECT_TRUE(same_bits(n->global_transform(), chain_of(n))) << what << ": " << n->name();
}

Transform3D turn_and_move(float yaw, glm::vec3 at) { return {basis_from_euler({0.1f, yaw, -0.2f}), at}; }

}  // namespace

// body > arm > hand, body > ring, still; each case reads some nodes, moves, reads others, moves
// again, in a tree that records previous transforms and one that does not, and out of any tree.
TEST(Node3DMoves, EveryNodeFollowsItsChainWhateverWasReadBetweenMoves) {
    struct Case {
        const char* what;
        // Which nodes are read between the moves (by name), the rest stay unread.
        std::vector<std::string> read_between;
    } cases[] = {
        {"nothing read", {}},
        {"only the deepest node read (its chain up is cleaned, not its siblings)", {"hand"}},
        {"only the middle read", {"arm"}},
        {"a sibling read", {"ring"}},
        {"everything read", {"root", "body", "arm", "hand", "ring", "still"}},
    };
    enum Where { Unrecorded, Recorded, Outside };
    for (const Where where : {Unrecorded, Recorded, Outside}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (where == Outside ? " (out of a tree)"
                                                             : where == Recorded ? " (recorded)"
                                                                                 : " (unrecorded)");
            SceneTree tree;
            tree.set_interpolation_wanted(where == Recorded);
            auto owned = std::make_unique<Node3D>("root");
            Node3D* root = owned.get();
            if (where != Outside) tree.set_root(std::move(owned));
            auto* body = root->make_child<Node3D>("body");
            auto* arm = body->make_child<Node3D>("arm");
            arm->set_position({0.5f, 1.25f, 0});
            auto* hand = arm->make_child<Node3D>("hand");
            hand->set_transform(turn_and_move(0.4f, {0, 0.3f, 0.6f}));
            auto* ring = body->make_child<Node3D>("ring");
            ring->set_position({0, 2, 0});
            auto* still = root->make_child<Node3D>("still");
            const std::vector<Node3D*> all{root, body, arm, hand, ring, still};
            expect_in_place(all, what + ", built");
            for (int i = 1; i <= 4; ++i) {
                if (where != Outside) tree.physics_step();
                body->set_transform(turn_and_move(0.3f * float(i), {float(i), 0, -float(i)}));
                for (const auto& name : c.read_between)
                    for (Node3D* n : all)
                        if (n->name() == name) (void)n->global_transform();
                body->rotate_y(0.125f);
                if (i == 3) arm->set_position({0.5f, 1.0f, 0.25f});
                if (i == 4) root->set_position({0, -1, 0});
            }
            // Read deepest first, so no node was cleaned by a child's read.
            expect_in_place({hand, arm, ring, body, still, root}, what);
            if (where == Recorded) {
                tree.physics_step();
                EXPECT_TRUE(same_bits(hand->previous_global_transform(), chain_of(hand))) << what;
            }
        }
    }
}

// A subtree taken from one parent and given to another reads its place under the new one, in a tree
// or out of any, whether or not it or its new parent had moved unread before.
TEST(Node3DMoves, AReparentedSubtreeFollowsItsNewParent) {
    struct Case {
        const char* what;
        bool in_tree;
        bool moved_before;       // the old parent moves (unread) before the subtree leaves it
        bool read_before;        // the subtree was read (clean) before it leaves
        bool new_parent_moved;   // the new parent moved unread before the subtree joins it
    } cases[] = {
        {"out of a tree, read before", false, false, true, false},
        {"out of a tree, moved and read before", false, true, true, false},
        {"out of a tree, moved unread", false, true, false, false},
        {"out of a tree, under a new parent that moved unread", false, false, true, true},
        {"in a tree, read before", true, false, true, false},
        {"in a tree, moved unread, under a new parent that moved unread", true, true, false, true},
    };
    for (const auto& c : cases) {
        SceneTree tree;
        tree.set_interpolation_wanted(false);
        auto owned = std::make_unique<Node3D>("root");
        Node3D* root = owned.get();
        if (c.in_tree) tree.set_root(std::move(owned));
        auto* from = root->make_child<Node3D>("from");
        from->set_position({10, 0, 0});
        auto* to = root->make_child<Node3D>("to");
        to->set_transform(turn_and_move(1.5f, {0, 0, -7}));
        auto* arm = from->make_child<Node3D>("arm");
        arm->set_position({0, 1, 0});
        auto* hand = arm->make_child<Node3D>("hand");
        hand->set_position({0, 0, 2});
        (void)hand->global_transform();
        (void)to->global_transform();
        if (c.moved_before) from->set_position({20, 0, 0});
        if (c.read_before) (void)hand->global_transform();
        if (c.new_parent_moved) to->set_position({0, 3, -7});
        const uint64_t seen = hand->transform_version();
        (void)hand->global_transform();
        to->add_child(from->remove_child(arm));
        EXPECT_TRUE(same_bits(hand->global_transform(), chain_of(hand))) << c.what;
        EXPECT_TRUE(same_bits(arm->global_transform(), chain_of(arm))) << c.what;
        EXPECT_NE(hand->transform_version(), seen) << c.what;
        // Later moves of the new parent still reach the subtree; the old parent's do not.
        (void)hand->global_transform();
        from->set_position({30, 0, 0});
        to->rotate_y(0.5f);
        to->rotate_y(0.5f);
        expect_in_place({hand, arm, to, from}, c.what);
        // Taken out alone, the arm is where its own transform puts it.
        auto alone = to->remove_child(arm);
        EXPECT_TRUE(same_bits(hand->global_transform(), arm->transform() * hand->transform())) << c.what;
    }
}

// A subtree in which nobody took notice of moves, already marked and unread, is passed over by the
// next move; a node that takes notice joining anywhere below it hears of every move from then on,
// and so does one already inside a subtree built before it entered.
TEST(Node3DMoves, ANoticingNodeThatJoinsAQuietSubtreeHearsEveryMove) {
    // Out of a tree, nothing reads the chain as a node joins: the subtree stays marked and unread.
    enum Where { Unrecorded, Recorded, Outside };
    for (const Where where : {Unrecorded, Recorded, Outside}) {
        const bool recorded = where == Recorded;
        SceneTree tree;
        tree.set_interpolation_wanted(recorded);
        auto owned = std::make_unique<Node3D>("root");
        Node3D* root = owned.get();
        if (where != Outside) tree.set_root(std::move(owned));
        auto* body = root->make_child<Node3D>("body");
        auto* arm = body->make_child<Node3D>("arm");
        auto* hand = arm->make_child<Node3D>("hand");
        hand->set_position({0, 0, 1});
        tree.physics_step();
        (void)hand->global_transform();
        for (int i = 0; i < 3; ++i) body->set_position({float(i), 0, 0});  // the subtree turns quiet, unread
        auto* watcher = hand->make_child<Listener>("watcher");  // joins under the unread hand
        watcher->set_position({0, 1, 0});
        watcher->changes = 0;
        for (int i = 0; i < 3; ++i) body->set_position({float(i), 5, 0});
        EXPECT_EQ(watcher->changes, 3) << "where " << where;
        // A subtree built out of the tree, with a noticing node deep inside, joins the quiet arm.
        auto branch = std::make_unique<Node3D>("branch");
        auto* deep = branch->make_child<Node3D>("twig")->make_child<Listener>("deep");
        for (int i = 0; i < 3; ++i) body->set_position({float(i), 7, 0});
        arm->add_child(std::move(branch));
        deep->changes = 0;
        watcher->changes = 0;
        body->rotate_y(0.25f);
        body->rotate_y(0.25f);
        EXPECT_EQ(deep->changes, 2) << "where " << where;
        EXPECT_EQ(watcher->changes, 2) << "where " << where;
        expect_in_place({deep, watcher, hand, arm, body}, "where " + std::to_string(where));
        if (recorded) {
            tree.physics_step();
            EXPECT_TRUE(same_bits(deep->previous_global_transform(), chain_of(deep)));
        }
    }
}

// A node's notice of a move may add and remove its siblings: the move still reaches every child
// left and every child added, and each noticing child hears of it once.
TEST(Node3DMoves, ChildrenAddedOrRemovedByANoticeDuringAMoveAllFollow) {
    struct Case {
        const char* what;
        bool remove_earlier;  // take away a child the walk has done already
        bool remove_later;    // take away one it has not reached
        bool add;             // add a noticing child
    } cases[] = {
        {"a later sibling removed", false, true, false},
        {"an earlier sibling removed", true, false, false},
        {"a sibling added", false, false, true},
        {"removed and added", true, true, true},
    };
    for (const bool recorded : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (recorded ? " (recorded)" : " (unrecorded)");
            SceneTree tree;
            tree.set_interpolation_wanted(recorded);
            auto* root = tree.set_root(std::make_unique<Node3D>("root"));
            auto* body = root->make_child<Node3D>("body");
            auto* first = body->make_child<Listener>("first");
            first->set_position({1, 0, 0});
            auto* plain = body->make_child<Node3D>("plain");
            plain->make_child<Node3D>("leaf")->set_position({0, 1, 0});
            auto* pruner = body->make_child<Listener>("pruner");
            auto* later = body->make_child<Listener>("later");
            later->set_position({0, 0, 3});
            auto* last = body->make_child<Listener>("last");
            last->set_position({0, 0, 4});
            // Make the plain branch quiet and unread: the walk passes over it.
            body->set_position({0, 0.5f, 0});
            body->set_position({0, 0.75f, 0});
            Listener* added = nullptr;
            std::unique_ptr<Node> taken_earlier, taken_later;
            pruner->on_next_move = [&] {
                if (c.remove_earlier) taken_earlier = body->remove_child(first);
                if (c.remove_later) taken_later = body->remove_child(later);
                if (c.add) {
                    added = body->make_child<Listener>("added");
                    added->set_position({2, 0, 0});
                    added->changes = 0;
                }
            };
            for (Listener* l : {first, pruner, later, last}) l->changes = 0;
            body->set_transform(turn_and_move(0.75f, {4, 0, 4}));
            EXPECT_EQ(pruner->changes, 1) << what;
            EXPECT_EQ(last->changes, 1) << what;
            EXPECT_EQ(first->changes, 1) << what;  // heard it before it was taken away, and only once
            if (!c.remove_later) {
                EXPECT_EQ(later->changes, 1) << what;
            }
            std::vector<Node3D*> left{pruner, last, plain, static_cast<Node3D*>(plain->child(0))};
            if (!c.remove_earlier) left.push_back(first);
            if (!c.remove_later) left.push_back(later);
            if (added) left.push_back(added);
            expect_in_place(left, what);
            // The next move reaches what is there now.
            if (added) added->changes = 0;
            body->rotate_y(0.5f);
            if (added) {
                EXPECT_EQ(added->changes, 1) << what;
            }
            EXPECT_EQ(last->changes, 2) << what;
            expect_in_place(left, what + ", moved again");
        }
    }
}

// A reader that saw a version and read the transform sees the next one, however the move reached
// the node: directly, through a quiet unread parent, or by the node changing parents.
TEST(Node3DMoves, AReaderOfTheVersionSeesEveryMoveAfterItsRead) {
    SceneTree tree;
    tree.set_interpolation_wanted(false);
    auto* root = tree.set_root(std::make_unique<Node3D>("root"));
    auto* body = root->make_child<Node3D>("body");
    auto* arm = body->make_child<Node3D>("arm");
    auto* hand = arm->make_child<Node3D>("hand");
    auto* other = root->make_child<Node3D>("other");
    other->set_position({3, 0, 0});
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"the body moves", [&] { body->set_position({1, 0, 0}); }},
        {"the body moves again, the arm unread", [&] {
             (void)hand->global_transform();
             body->set_position({2, 0, 0});
         }},
        {"the arm moves", [&] { arm->rotate_y(0.5f); }},
        {"the hand goes to another parent", [&] { other->add_child(arm->remove_child(hand)); }},
        {"the new parent moves", [&] { other->set_position(other->position() + glm::vec3(1, 0, 0)); }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& [what, move] : moves) {
            (void)hand->global_transform();
            const uint64_t seen = hand->transform_version();
            // An unread arm and body in between do not hide the move from the hand's reader.
            body->set_position({float(round), 9, 9});
            (void)hand->global_transform();
            const uint64_t read = hand->transform_version();
            move();
            EXPECT_NE(hand->transform_version(), read) << what;
            EXPECT_NE(hand->transform_version(), seen) << what;
            EXPECT_TRUE(same_bits(hand->global_transform(), chain_of(hand))) << what;
        }
        // Back under the arm for the second round.
        arm->add_child(other->remove_child(hand));
    }
}
