/*
 * Plays the owner's side of an X selection over its own xcb connection. The constructor claims the
 * selection and starts a thread in serve(), which hands each conversion request to answer(). Small
 * data is written to the requestor's property at once; larger data is announced as INCR and then
 * sent by sendPiece(), one piece each time the requestor deletes the property. The transfer fields
 * are touched by that thread alone, while the request counters are atomic so that other threads
 * can read them.
 */
#include "FakeSelectionOwner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Below the smallest request size a server accepts, so that large data goes in pieces.
constexpr int kPiece = 64 * 1024;
} // namespace

// On failure it returns early with window_ still 0 and no thread started, so owning() tells
// whether the claim succeeded.
FakeSelectionOwner::FakeSelectionOwner(const QList<QPair<QByteArray, QByteArray>>& offers, Behaviour behaviour,
                                       const char* selection)
    : offers_(offers), behaviour_(behaviour)
{
    connection_ = xcb_connect(nullptr, nullptr);
    if (!connection_ || xcb_connection_has_error(connection_))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const uint32_t mask = XCB_CW_EVENT_MASK;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // An input-only window must have depth 0 and border 0. It is never mapped and serves just as
    // the selection's owner.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, mask, &events);
    // The atoms are interned before the thread starts, so serve() can read them without a lock.
    selection_ = atom(selection);
    targets_ = atom("TARGETS");
    incr_ = atom("INCR");
    stop_ = atom("_FAKE_OWNER_STOP");
    xcb_set_selection_owner(connection_, window, selection_, XCB_CURRENT_TIME);
    // Claiming a selection has no reply, so the owner is asked for to learn whether the claim took
    // effect.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    const bool ours = owner && owner->owner == window;
    std::free(owner);
    if (!ours)
        return;
    // Set before the thread starts, which reads it.
    window_ = window;
    thread_ = std::thread([this] { serve(); });
}

FakeSelectionOwner::~FakeSelectionOwner()
{
    if (thread_.joinable()) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window_;
        e.type = stop_;
        xcb_send_event(connection_, false, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(connection_);
        // The thread uses the connection, so it must have finished before the disconnect below.
        thread_.join();
    }
    if (connection_)
        xcb_disconnect(connection_);
}

// Waits for the server's reply and creates the name if it doesn't exist yet. Gives 0, the null
// atom, when the request fails.
xcb_atom_t FakeSelectionOwner::atom(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

void FakeSelectionOwner::serve()
{
    while (xcb_generic_event_t* e = xcb_wait_for_event(connection_)) {
        // The top bit marks events sent by another client through SendEvent; masking it makes both
        // kinds compare alike.
        const int type = e->response_type & 0x7f;
        bool stop = false;
        if (type == XCB_CLIENT_MESSAGE) {
            stop = reinterpret_cast<xcb_client_message_event_t*>(e)->type == stop_;
        } else if (type == XCB_SELECTION_REQUEST) {
            answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // Writing a piece raises a property event as well, with state NEW_VALUE; just the
            // deletion means that the requestor has taken the last one.
            if (p->window == pieceWindow_ && p->atom == pieceProperty_ && p->state == XCB_PROPERTY_DELETE && !ended_)
                sendPiece();
        }
        std::free(e);
        if (stop)
            break;
    }
}

void FakeSelectionOwner::answer(const xcb_selection_request_event_t& request)
{
    // Counted before the behaviour is looked at, so a request that gets no answer is still seen.
    ++requests_;
    if (behaviour_ == Silent)
        return;
    // Older clients may pass no property; by convention the target's name then serves as the
    // property.
    xcb_atom_t property = request.property ? request.property : request.target;
    bool served = false;
    if (request.target == targets_) {
        std::vector<xcb_atom_t> list{targets_};
        for (const auto& offer : offers_)
            list.push_back(atom(offer.first.constData()));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            uint32_t(list.size()), list.data());
        served = true;
    } else {
        for (const auto& offer : offers_) {
            if (atom(offer.first.constData()) != request.target)
                continue;
            ++dataRequests_;
            // The list of types is still served in this mode; just requests for offered data go
            // unanswered.
            if (behaviour_ == NeverAnswers)
                return;
            // Exactly 65536 bytes still go in one write. 150000 bytes go as 65536, 65536 and
            // 18928, followed by an empty piece.
            if (offer.second.size() > kPiece) {
                pieceWindow_ = request.requestor;
                pieceProperty_ = property;
                pieceType_ = request.target;
                pieceData_ = offer.second;
                pieceAt_ = 0;
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // Selected before the announcement, or the requestor's first deletion could be
                // missed and the transfer would never start. Event masks are kept per client, so
                // the requestor's own stays as it is.
                xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = uint32_t(offer.second.size());
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &size);
            } else {
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                    uint32_t(offer.second.size()), offer.second.constData());
            }
            served = true;
            break;
        }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A type that isn't offered is refused with no property, so the requestor needn't wait for
    // data.
    notify.property = served ? property : XCB_NONE;
    xcb_send_event(connection_, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

void FakeSelectionOwner::sendPiece()
{
    // The first piece still goes out; the end comes when the requestor asks for the second.
    if (behaviour_ == EndsMidTransfer && pieceAt_ > 0) {
        // Gone without a word: no more pieces, no end marker, and the window is no more.
        ended_ = true;
        // Destroying the owner's window also leaves the selection without an owner.
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        return;
    }
    // Becomes 0 once everything is sent, and that empty write is the end marker of an INCR
    // transfer.
    const int n = std::min(kPiece, int(pieceData_.size()) - pieceAt_);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, pieceWindow_, pieceProperty_, pieceType_, 8, uint32_t(n),
                        pieceData_.constData() + pieceAt_);
    pieceAt_ += n;
    if (n == 0) {
        // No event matches window 0, so the deletion of the end marker doesn't call for another
        // piece.
        pieceWindow_ = 0;
        pieceData_.clear();
    }
    xcb_flush(connection_);
}
