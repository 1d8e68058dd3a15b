#pragma once

// Another program on the X display that owns the clipboard and offers data under named types,
// served from a thread of its own on a connection of its own: a well-behaved owner, one that
// never answers a request for data, one that answers nothing at all, not even for its list of
// types, or one that ends in the middle of a transfer in pieces.

#include <QByteArray>
#include <QList>
#include <QPair>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

class FakeSelectionOwner {
public:
    enum Behaviour { Answers, NeverAnswers, Silent, EndsMidTransfer };

    // Takes the clipboard of the display; `offers` are (type, bytes), announced in this order.
    FakeSelectionOwner(const QList<QPair<QByteArray, QByteArray>>& offers, Behaviour behaviour,
                       const char* selection = "CLIPBOARD");
    ~FakeSelectionOwner();

    bool owning() const { return window_ != 0; }
    // Requests seen so far: of every kind, and those for data (not for the list of types).
    int requests() const { return requests_.load(); }
    int dataRequests() const { return dataRequests_.load(); }

private:
    void serve();
    xcb_atom_t atom(const char* name);
    void answer(const xcb_selection_request_event_t& request);
    void sendPiece();

    QList<QPair<QByteArray, QByteArray>> offers_;
    Behaviour behaviour_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t selection_ = 0, targets_ = 0, incr_ = 0, stop_ = 0;
    std::thread thread_;
    std::atomic<int> requests_{0};
    std::atomic<int> dataRequests_{0};
    // The transfer in pieces under way.
    xcb_window_t pieceWindow_ = 0;
    xcb_atom_t pieceProperty_ = 0, pieceType_ = 0;
    QByteArray pieceData_;
    int pieceAt_ = 0;
    bool ended_ = false;
};
