// LockFreeSnapshotQueue: hands whole snapshots from one producer thread (the interface
// thread) to one consumer thread (the render thread), newest wins. The producer
// appends a node holding a copy; the consumer jumps to the newest published node
// and takes its value. Nodes the consumer has passed are reused by later pushes,
// so once the consumer keeps up, publishing does not allocate.
//
// Only the producer touches the node store and the chain behind the consumer's
// position; the consumer only moves that position forwards. The position is
// published with release order, so a node is reused only after the consumer has
// finished reading it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace tamborelle {

template <typename T>
class LockFreeSnapshotQueue {
  public:
    LockFreeSnapshotQueue() {
        Node* first = MakeNode();
        reusable_ = first;
        consumed_.store(first, std::memory_order_relaxed);
        newest_.store(first, std::memory_order_relaxed);
        tail_ = first;
    }
    LockFreeSnapshotQueue(const LockFreeSnapshotQueue&) = delete;
    LockFreeSnapshotQueue& operator=(const LockFreeSnapshotQueue&) = delete;

    // Producer: publishes a copy of value.
    void Push(const T& value) {
        Node* node = TakeSpareNode();
        node->value = value;
        node->next.store(nullptr, std::memory_order_relaxed);
        tail_->next.store(node, std::memory_order_relaxed);
        tail_ = node;
        newest_.store(node, std::memory_order_release);
    }

    // Consumer: copies the newest value published since the last take into out;
    // false (out untouched) when nothing new was published.
    bool TakeNewest(T& out) {
        Node* consumed = consumed_.load(std::memory_order_relaxed);
        Node* newest = newest_.load(std::memory_order_acquire);
        if (newest == consumed) {
            return false;
        }
        out = newest->value;
        consumed_.store(newest, std::memory_order_release);
        return true;
    }

    // Nodes made so far (the producer's view; for tests and diagnostics).
    std::size_t NodeCount() const { return nodes_.size(); }

  private:
    struct alignas(64) Node {
        T value{};
        std::atomic<Node*> next{nullptr};
    };

    Node* MakeNode() {
        nodes_.push_back(std::make_shared<Node>());
        return nodes_.back().get();
    }

    // A node the consumer has moved past, or a new one. The node at the
    // consumer's position stays: its value may still be read there.
    Node* TakeSpareNode() {
        Node* consumed = consumed_.load(std::memory_order_acquire);
        if (reusable_ != consumed) {
            Node* node = reusable_;
            reusable_ = node->next.load(std::memory_order_relaxed);
            return node;
        }
        return MakeNode();
    }

    // Producer only: every node (ownership) and the oldest node not yet reused.
    std::vector<std::shared_ptr<Node>> nodes_;
    Node* reusable_ = nullptr;
    Node* tail_ = nullptr;
    // Written by the consumer, read by the producer.
    alignas(64) std::atomic<Node*> consumed_{nullptr};
    // Written by the producer, read by the consumer.
    alignas(64) std::atomic<Node*> newest_{nullptr};
};

}  // namespace tamborelle
