// The desktop web client without a network: local files and refused connections.
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "platform/desktop/CurlWebClient.h"
#include "tests/support/LoopbackListener.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

TEST(CurlWebClientTest, LocalPathsAndFileUrlsAreReadAtOnce) {
    const fs::path file = fs::temp_directory_path() / ("quorvia-curl-test-" + std::to_string(::getpid()) + ".byte");
    std::ofstream(file, std::ios::binary) << "csv ver\x01";
    CurlWebClient web;
    for (const std::string& url : {file.string(), "file://" + file.string()}) {
        auto req = web.Get(url);
        ASSERT_TRUE(req->IsDone()) << url;
        EXPECT_TRUE(req->Succeeded()) << req->Error();
        EXPECT_EQ(req->Status(), 200);
        EXPECT_EQ(req->Bytes().size(), 8u);
    }
    auto missing = web.Get((fs::temp_directory_path() / "quorvia-no-such-file").string());
    ASSERT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_EQ(missing->Status(), 404);
    fs::remove(file);
}

TEST(CurlWebClientTest, ARefusedConnectionFailsInAPollAndNeverBeforeIt) {
    Log::SetEcho(false);
    CurlWebClient web;
    // Port 9 on the loopback: nothing listens there on a test machine, so the connection is refused.
    auto req = web.Get("http://127.0.0.1:9/version", 5.0);
    EXPECT_FALSE(req->IsDone());
    for (int i = 0; i < 500 && !req->IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        web.Poll();
    }
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_FALSE(req->Error().empty());
}

TEST(CurlWebClientTest, StoppingWithARequestInFlightFailsIt) {
    // A loopback socket that listens and never answers holds the request in flight until it is aborted.
    testsupport::LoopbackListener silent;
    std::shared_ptr<WebRequest> req;
    const auto start = std::chrono::steady_clock::now();
    {
        CurlWebClient web;
        req = web.Get(silent.Url("/version"), 20.0);
        // Give the worker time to connect and send, so the abort hits a request truly in flight.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            web.Poll();
        }
        EXPECT_FALSE(req->IsDone()) << "a silent server must not finish the request";
    }
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(req->Error(), "shut down");
    // Stopping aborts at once rather than waiting out the 20 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace engine::test
