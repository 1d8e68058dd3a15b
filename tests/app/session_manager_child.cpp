// A desktop session manager for the tests: it takes clients over XSMP and sends them what its
// standard input says, one command a line, and reports on standard output, one line each, what
// the clients answer. It judges nothing.
//
//   session_manager_child
//       prints "listening <address>" (the value for SESSION_MANAGER), then runs until its input
//       ends. Commands:
//         save <type> <shutdown> <interact> <fast>
//             SaveYourself to every client: type local|global|both, shutdown 0|1, interact
//             none|errors|any, fast 0|1.
//         die            Die to every client.
//         cancelled      ShutdownCancelled to every client.
//       Reports: "registered", "interact-request <normal|errors>" (granted at once),
//       "interact-done cancel=<0|1>", "phase2-request", "save-done success=<0|1>",
//       "property <name> <value>|<value>...", "closed", "lost" (the connection broke).

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

// Clients enter in newClient and leave through dropClient. Each command goes to whatever stands
// here, so a conn has to be out of this list before SmsCleanUp frees it.
std::vector<SmsConn> clients;
// Kept by watchConnection alone, which ICElib calls as connections open and close. The code that
// closes a connection therefore doesn't erase it here.
std::vector<IceConn> connections;

// Flushed line by line: standard output into a pipe is block-buffered, and a test waiting for the
// next report would otherwise wait on text still held here.
void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Only takes the conn out of the list; freeing it stays with the caller. An unknown conn changes
// nothing. Erasing invalidates iterators, so a loop over the clients must stop after calling this.
void dropClient(SmsConn conn)
{
    for (auto it = clients.begin(); it != clients.end(); ++it)
        if (*it == conn) {
            clients.erase(it);
            break;
        }
}

// The previous id, null for a client that names none, is handed over to this callback and freed
// here. The reply always carries a newly generated id, or a fixed one when none could be
// generated.
Status registerClient(SmsConn conn, SmPointer, char* previousId)
{
    if (previousId)
        std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status status = SmsRegisterClientReply(conn, id ? id : const_cast<char*>("test-client"));
    std::free(id);
    report("registered");
    return status;
}

void interactRequest(SmsConn conn, SmPointer, int dialogType)
{
    report(dialogType == SmDialogError ? "interact-request errors" : "interact-request normal");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancel) { report(cancel ? "interact-done cancel=1" : "interact-done cancel=0"); }

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { report("save-request"); }

// Phase 2 is granted to the asking client at once, without waiting for the other clients to finish
// their first phase.
void phase2Request(SmsConn conn, SmPointer)
{
    report("phase2-request");
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success) { report(success ? "save-done success=1" : "save-done success=0"); }

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    report("closed");
    // Fetched first, because SmsCleanUp frees the conn through which the ICE connection is found.
    IceConn ice = SmsGetIceConnection(conn);
    dropClient(conn);
    SmsCleanUp(conn);
    // Without negotiation IceCloseConnection closes at once instead of first asking the other side
    // whether it agrees.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

// Reports each property on a line of its own and stores none. The array and the properties in it
// belong to this callback: SmFreeProperty releases each property, and free the array that held
// them.
void setProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i) {
        std::string line = std::string("property ") + props[i]->name;
        for (int v = 0; v < props[i]->num_vals; ++v) {
            line += v == 0 ? " " : "|";
            // A CARD8 is a single byte and is printed as a number, so a byte of 2 gives "2". Other
            // values are appended by their length, since they need not end in a null byte; two
            // values "prog" and "-x" give "prog|-x".
            if (std::strcmp(props[i]->type, SmCARD8) == 0 && props[i]->vals[v].length >= 1)
                line += std::to_string(int(*static_cast<unsigned char*>(props[i]->vals[v].value)));
            else
                line.append(static_cast<const char*>(props[i]->vals[v].value), size_t(props[i]->vals[v].length));
        }
        report(line);
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i) {
        report(std::string("deleted ") + names[i]);
        std::free(names[i]);
    }
    std::free(names);
}

// Answers with an empty list whatever the client has set, as setProperties keeps nothing.
void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

// Called by SMlib for each new client. The mask must name every callback filled in below; a
// non-zero return accepts the client.
Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char** failureReason)
{
    *failureReason = nullptr;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    // The client is listed before its registration message arrives, so "registered" is the report
    // that shows it has an id.
    clients.push_back(conn);
    return 1;
}

void watchConnection(IceConn conn, IcePointer, Bool opening, IcePointer*)
{
    if (opening) {
        connections.push_back(conn);
        return;
    }
    for (auto it = connections.begin(); it != connections.end(); ++it)
        if (*it == conn) {
            connections.erase(it);
            break;
        }
}

// Only this user's own processes reach the sockets; no cookie file is written.
Bool anyHost(char*) { return True; }

// ICElib's default handler ends the process on a broken connection. With this one
// IceProcessMessages returns an I/O error instead, and the main loop reports "lost".
void ignoreIoError(IceConn) {}

// Any other word counts as "none"; saveType likewise falls back to local.
int interactStyle(const char* word)
{
    if (std::strcmp(word, "any") == 0)
        return SmInteractStyleAny;
    if (std::strcmp(word, "errors") == 0)
        return SmInteractStyleErrors;
    return SmInteractStyleNone;
}

int saveType(const char* word)
{
    if (std::strcmp(word, "global") == 0)
        return SmSaveGlobal;
    if (std::strcmp(word, "both") == 0)
        return SmSaveBoth;
    return SmSaveLocal;
}

void command(const std::string& line)
{
    char type[16] = {}, interact[16] = {};
    int shutdown = 0, fast = 0;
    // All four fields must be read, or the line is no save command. "save both 1 any 0" sends
    // SmSaveBoth with shutdown, any interaction and not fast. The width 15 leaves room for the
    // null byte in the 16-byte arrays. A line that matches no command is ignored.
    if (std::sscanf(line.c_str(), "save %15s %d %15s %d", type, &shutdown, interact, &fast) == 4) {
        for (SmsConn conn : clients)
            SmsSaveYourself(conn, saveType(type), shutdown != 0, interactStyle(interact), fast != 0);
    } else if (line == "die") {
        for (SmsConn conn : clients)
            SmsDie(conn);
    } else if (line == "cancelled") {
        for (SmsConn conn : clients)
            SmsShutdownCancelled(conn);
    }
}

} // namespace

int main()
{
    char error[256] = {};
    if (!SmsInitialize("mattecore-test-sm", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    IceSetIOErrorHandler(ignoreIoError);
    IceAddConnectionWatch(watchConnection, nullptr);
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only local and unix listeners are polled and announced; others, such as TCP ones, are left
    // out of both. The addresses are joined with commas, the form SESSION_MANAGER takes.
    std::vector<IceListenObj> local;
    std::string address;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            local.push_back(listeners[i]);
            address += (address.empty() ? "" : ",") + std::string(id);
        }
        std::free(id);
    }
    report("listening " + address);

    std::string pending;
    for (;;) {
        // Rebuilt every round in a fixed order: standard input, the local listeners, then the
        // connections. With two listeners the first connection is at index 3, which the index sums
        // below rely on.
        std::vector<pollfd> fds;
        fds.push_back({0, POLLIN, 0});
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        // A copy, because accepting and closing change `connections` during the round while the
        // indices into fds must keep matching. A connection opened in this round is polled from
        // the next.
        const std::vector<IceConn> open = connections;
        for (IceConn conn : open)
            fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        // Any event counts, not just POLLIN: a closed pipe may show only as a hang-up, and the
        // read then returns 0 and ends the program.
        if (fds[0].revents) {
            char buffer[512];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            pending.append(buffer, size_t(n));
            // A read may end inside a line. After "die\nsav" the command "die" runs and "sav"
            // waits in `pending` for the rest.
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        for (size_t i = 0; i < local.size(); ++i)
            if (fds[1 + i].revents & POLLIN) {
                IceAcceptStatus status;
                IceConn conn = IceAcceptConnection(local[i], &status);
                if (conn && status == IceAcceptSuccess) {
                    // The connection set-up itself, before the client's messages.
                    IceConnectStatus state;
                    // Blocks until this client's set-up is settled; commands and other clients
                    // wait meanwhile.
                    while ((state = IceConnectionStatus(conn)) == IceConnectPending)
                        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
                            break;
                    if (state != IceConnectAccepted && IceConnectionStatus(conn) != IceConnectAccepted)
                        IceCloseConnection(conn);
                }
            }
        for (size_t i = 0; i < open.size(); ++i)
            if (fds[1 + local.size() + i].revents) {
                IceConn conn = open[i];
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
                    report("lost");
                    // The broken connection may have no client yet, if it failed before newClient
                    // ran; then it is just closed.
                    for (SmsConn client : clients)
                        if (SmsGetIceConnection(client) == conn) {
                            dropClient(client);
                            SmsCleanUp(client);
                            // Needed as well as sufficient: dropClient has invalidated this loop's
                            // iterators.
                            break;
                        }
                    // The other side is gone, so there is nobody to negotiate the closing with.
                    IceSetShutdownNegotiation(conn, False);
                    IceCloseConnection(conn);
                }
            }
    }
}
