// A small HTTP/1.1 server on 127.0.0.1 for tests of web code against a real socket. Each path gets a
// canned reply (status, body, delay before the answer, a Location for redirects, with or without a
// Content-Length); unknown paths get 404. Every connection is served on a thread of its own and
// closed after one reply. The transport is plain TCP unless a test gives another one (a TLS one in
// LoopbackTlsTransport.h).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// One accepted connection: bytes in and out.
class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Bytes read into `buffer`, 0 at the end, < 0 on an error.
    virtual long Read(char* buffer, std::size_t size) = 0;
    virtual bool Write(std::string_view bytes) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual const char* Scheme() const = 0;
    // The session over the accepted socket `fd` (which the server closes afterwards), or null when the
    // handshake fails.
    virtual std::unique_ptr<HttpSession> Open(int fd) = 0;
};

class PlainTransport final : public HttpTransport {
public:
    const char* Scheme() const override { return "http"; }
    std::unique_ptr<HttpSession> Open(int fd) override {
        struct Session final : HttpSession {
            int fd;
            explicit Session(int f) : fd(f) {}
            long Read(char* buffer, std::size_t size) override { return ::recv(fd, buffer, size, 0); }
            bool Write(std::string_view bytes) override {
                while (!bytes.empty()) {
                    const long n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    if (n <= 0) return false;
                    bytes.remove_prefix(static_cast<std::size_t>(n));
                }
                return true;
            }
        };
        return std::make_unique<Session>(fd);
    }
};

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Seconds between reading the request and answering it.
        double delaySeconds = 0;
        // Sent as the Location header when not empty.
        std::string location;
        // Without a Content-Length the body ends where the connection closes.
        bool announceLength = true;
    };

    explicit LoopbackHttpServer(std::unique_ptr<HttpTransport> transport = std::make_unique<PlainTransport>())
        : m_transport(std::move(transport)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0) throw std::runtime_error("LoopbackHttpServer: cannot open a socket");
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(m_fd);
            throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
        }
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        m_stopping = true;
        m_acceptor.join();
        std::vector<std::thread> sessions;
        {
            std::lock_guard lock(m_mutex);
            sessions.swap(m_sessions);
        }
        for (auto& t : sessions) t.join();
        ::close(m_fd);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Route(const std::string& path, Reply reply) {
        std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(reply);
    }
    // How many requests of `path` arrived.
    int Hits(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        auto it = m_hits.find(path);
        return it == m_hits.end() ? 0 : it->second;
    }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return std::string(m_transport->Scheme()) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void AcceptLoop() {
        while (!m_stopping) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(m_mutex);
            m_sessions.emplace_back([this, client] {
                Serve(client);
                ::close(client);
            });
        }
    }

    void Serve(int fd) {
        std::unique_ptr<HttpSession> session = m_transport->Open(fd);
        if (!session) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const long n = session->Read(buffer, sizeof buffer);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Reply reply{404, "not found"};
        {
            std::lock_guard lock(m_mutex);
            ++m_hits[path];
            auto it = m_routes.find(path);
            if (it != m_routes.end()) reply = it->second;
        }
        const auto answerAt = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
        while (!m_stopping && std::chrono::steady_clock::now() < answerAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (m_stopping) return;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\nConnection: close\r\n";
        if (reply.announceLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
        if (session->Write(head + "\r\n")) session->Write(reply.body);
    }

    std::unique_ptr<HttpTransport> m_transport;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_sessions;
    std::map<std::string, Reply> m_routes;
    std::map<std::string, int> m_hits;
};

}  // namespace testsupport
