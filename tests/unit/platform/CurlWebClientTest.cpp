// The desktop web client without a network: local files and refused connections.
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "platform/desktop/CurlWebClient.h"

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
    std::shared_ptr<WebRequest> req;
    {
        CurlWebClient web;
        // A non-routable address: the connection attempt hangs until it is aborted.
        req = web.Get("http://10.255.255.1/version", 20.0);
    }
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
}

}  // namespace
}  // namespace engine::test
