#pragma once
// A tiny HTTP server on 127.0.0.1 for tests that must not use the network. It
// serves fixed answers by request path on a thread of its own, one connection
// at a time, and stops by itself when dropped or after its lifetime runs out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackHttp {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        // Announces more bytes than it sends, then closes: a transfer cut short.
        bool cutShort = false;
        // Waits before answering (to watch progress and time-outs).
        int delayMs = 0;
        // Sends the body a byte at a time, this many ms apart (a trickle).
        int trickleMs = 0;
    };

    explicit LoopbackHttp(std::chrono::seconds lifetime = std::chrono::seconds(60)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        deadline_ = std::chrono::steady_clock::now() + lifetime;
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttp() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // How many requests asked for this path (with its query text).
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

  private:
    void Serve() {
        while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }
    void Handle(int client) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, std::size_t(n));
        }
        const auto sp1 = request.find(' ');
        const auto sp2 = request.find(' ', sp1 + 1);
        const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        Answer answer{404, "not here"};
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            auto it = answers_.find(path);
            if (it != answers_.end()) answer = it->second;
        }
        if (answer.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        const std::size_t announced = answer.body.size() + (answer.cutShort ? 1000 : 0);
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) +
                           " X\r\nContent-Length: " + std::to_string(announced) +
                           "\r\nConnection: close\r\n\r\n";
        SendAll(client, head);
        if (answer.trickleMs <= 0) {
            SendAll(client, answer.body);
            return;
        }
        for (char c : answer.body) {
            if (stop_ || ::send(client, &c, 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.trickleMs));
        }
    }
    static void SendAll(int client, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
