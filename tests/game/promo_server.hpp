#pragma once
// The promotion server of tools/promo_server.py, started on loopback for a
// test and stopped with it: it serves the files a test writes into its
// folder and records the Click and Error reports it receives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/headless.hpp"

extern char** environ;

namespace promo_testing {

class PromoServer {
public:
    PromoServer() = default;
    ~PromoServer() { stop(); }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Starts the script and waits (at most five seconds) until it listens.
    bool start() {
        const std::string script = testing_support::assetsDir() + "/../tools/promo_server.py";
        const std::string out = folder_.file("server.out");
        std::vector<std::string> args{"python3", script, "--port", "0", "--root", root(), "--reports", reportsFile()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = 0;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream f(out);
            std::string line;
            const std::string head = "listening on http://127.0.0.1:";
            if (std::getline(f, line) && line.rfind(head, 0) == 0) {
                port_ = std::stoi(line.substr(head.size()));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url() const { return base() + "/promote/"; }
    std::string logpr() const { return base() + "/asp/logpr.asp?"; }
    std::string logerr() const { return base() + "/asp/logerr.asp?"; }

    // The folder served under /promote/.
    std::string root() const { return folder_.path(); }
    // Serves `body` as /promote/NAME; a status ("503", "hang") gives it an odd answer.
    void serve(const std::string& name, const std::string& body, const std::string& status = "") const {
        std::ofstream(folder_.file(name), std::ios::binary) << body;
        if (!status.empty()) std::ofstream(folder_.file(name + ".status")) << status;
    }
    void answerOnly(const std::string& name, const std::string& status) const {
        std::ofstream(folder_.file(name + ".status")) << status;
    }

    // The reports received so far, oldest first.
    std::vector<nlohmann::json> reports() const {
        std::vector<nlohmann::json> out;
        std::ifstream f(reportsFile());
        for (std::string line; std::getline(f, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

private:
    std::string reportsFile() const { return folder_.file("reports.jsonl"); }

    testing_support::TempDir folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace promo_testing
