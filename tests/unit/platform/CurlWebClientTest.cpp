// The desktop web client: local files, and real requests to servers this test starts on 127.0.0.1
// (plain and TLS) for the limits: body cap, timeout, error status, redirect count, https to http.
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "platform/desktop/CurlWebClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/LoopbackTlsTransport.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using testsupport::LoopbackHttpServer;

// Polls until the request finishes or `seconds` pass.
void Await(CurlWebClient& web, const std::shared_ptr<WebRequest>& req, double seconds = 5.0) {
    // A missed deadline returns quietly, so each caller has to check IsDone() itself; the steady
    // clock keeps the wait free of wall-clock changes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!req->IsDone() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Network results are taken in by Poll() on this thread; a loop that only slept would run
        // to its deadline.
        web.Poll();
    }
}

TEST(CurlWebClientTest, LocalPathsAndFileUrlsAreReadAtOnce) {
    // The process id in the name keeps test runs going on side by side from sharing, or deleting,
    // each other's file.
    const fs::path file = fs::temp_directory_path() / ("quorvia-curl-test-" + std::to_string(::getpid()) + ".byte");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Get() reads it. The text is seven characters plus the byte 0x01, hence the size
    // of 8 expected below.
    std::ofstream(file, std::ios::binary) << "csv ver\x01";
    CurlWebClient web;
    for (const std::string& url : {file.string(), "file://" + file.string()}) {
        auto req = web.Get(url);
        // No Poll() comes before this check, so a local read has to be complete when Get()
        // returns.
        ASSERT_TRUE(req->IsDone()) << url;
        EXPECT_TRUE(req->Succeeded()) << req->Error();
        EXPECT_EQ(req->Status(), 200);
        EXPECT_EQ(req->Bytes().size(), 8u);
    }
    auto missing = web.Get((fs::temp_directory_path() / "quorvia-no-such-file").string());
    ASSERT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
    // A missing file reports the status a server would give, so code that looks at the status can
    // treat both sources alike.
    EXPECT_EQ(missing->Status(), 404);
    fs::remove(file);
}

TEST(CurlWebClientTest, ALocalFileBeyondTheCapFailsUnread) {
    const fs::path file = fs::temp_directory_path() / ("quorvia-curl-cap-" + std::to_string(::getpid()) + ".byte");
    std::ofstream(file, std::ios::binary) << std::string(2048, 'x');
    CurlWebClient web;
    // The braces hold the timeout in seconds and the body cap in bytes; the file is twice as long
    // as the cap allows.
    auto req = web.Get(file.string(), {5.0, 1024});
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_NE(req->Error().find("larger than 1024 bytes"), std::string::npos) << req->Error();
    // A body over the cap is refused whole, not cut to its first 1024 bytes.
    EXPECT_TRUE(req->Bytes().empty());
    fs::remove(file);
}

TEST(CurlWebClientTest, AnswersAreHeldToTheRequestsLimits) {
    Log::SetEcho(false);
    LoopbackHttpServer server;
    // 2^20 bytes, 1024 times the cap used below.
    const std::string mebibyte(std::size_t{1} << 20, '7');
    server.Route("/small", {200, "1.2"});
    // Exactly as long as the cap, which must still succeed: the limit is inclusive.
    server.Route("/exact", {200, std::string(1024, 'x')});
    server.Route("/big", {200, mebibyte});
    server.Route("/big-unannounced", {200, mebibyte, 0, "", false});
    server.Route("/error", {500, "9"});
    // The answer comes after 1.5 s, beyond both the 0.3 s timeout and the 1.2 s allowed per case,
    // so a client that sat it out would be noticed.
    server.Route("/late", {200, "2", 1.5});
    const std::string refused = "http://127.0.0.1:9/version";
    struct Case {
        std::string url;
        const char* error;  // part of the expected error, or null for success
        // Zero stands for no answer at all, as after a timeout or a refused connection. An
        // oversized body keeps its 200, because the status arrives before the body is given up.
        long status;
    } cases[] = {
        {server.Url("/small"), nullptr, 200},
        {server.Url("/exact"), nullptr, 200},
        {server.Url("/big"), "larger than 1024 bytes", 200},
        {server.Url("/big-unannounced"), "larger than 1024 bytes", 200},
        {server.Url("/error"), "HTTP status 500", 500},
        {server.Url("/late"), "timeout", 0},
        {server.Url("/missing"), "HTTP status 404", 404},
        {refused, "", 0},
    };
    // One client serves all the cases in turn, so a request that failed must leave it fit for the
    // next one.
    CurlWebClient web;
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto req = web.Get(c.url, {0.3, 1024});
        Await(web, req);
        ASSERT_TRUE(req->IsDone()) << c.url;
        EXPECT_EQ(req->Status(), c.status) << c.url;
        if (c.error) {
            EXPECT_FALSE(req->Succeeded()) << c.url;
            EXPECT_NE(req->Error().find(c.error), std::string::npos) << c.url << ": " << req->Error();
        } else {
            EXPECT_TRUE(req->Succeeded()) << c.url << ": " << req->Error();
        }
        // Checked for failures too: whatever a failed request still holds, it may not exceed the
        // cap.
        EXPECT_LE(req->Bytes().size(), 1024u) << c.url;
        // The timeout ends the wait, not the server's late answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200)) << c.url;
    }
}

TEST(CurlWebClientTest, FollowsFiveRedirectsAndFailsOnTheSixth) {
    Log::SetEcho(false);
    LoopbackHttpServer server;
    server.Route("/hop0", {200, "arrived"});
    // Each /hopN points to /hop(N-1), so asking for /hopN takes N redirects to arrive: /hop5 needs
    // five and /hop6 needs six.
    for (int n = 1; n <= 6; ++n) server.Route("/hop" + std::to_string(n), {302, "", 0, "/hop" + std::to_string(n - 1)});
    CurlWebClient web;
    auto five = web.Get(server.Url("/hop5"), {2.0});
    Await(web, five);
    EXPECT_TRUE(five->Succeeded()) << five->Error();
    EXPECT_EQ(five->Text(), "arrived");

    auto six = web.Get(server.Url("/hop6"), {2.0});
    Await(web, six);
    ASSERT_TRUE(six->IsDone());
    EXPECT_FALSE(six->Succeeded());
    EXPECT_EQ(six->Error(), "more than 5 redirects");
    // The one hit belongs to the first request. The second follows 6 to 5, 4, 3, 2 and 1, five
    // redirects, and must stop there; going on to /hop0 would make the count 2.
    EXPECT_EQ(server.Hits("/hop0"), 1) << "the sixth redirect is not followed";
}

TEST(CurlWebClientTest, AnEncryptedRequestIsNeverRedirectedToPlainHttp) {
    Log::SetEcho(false);
    LoopbackHttpServer plain;
    plain.Route("/plain", {200, "2"});
    auto tls = std::make_unique<testsupport::LoopbackTlsTransport>();
    // The path has to be read now, because the next statement moves the transport into the server
    // and leaves this pointer null.
    const std::string caFile = tls->CertificateFile();
    LoopbackHttpServer secure(std::move(tls));
    // The routes name each other's full addresses, so both servers must exist before any of them
    // is set.
    secure.Route("/final", {200, "secure"});
    secure.Route("/to-https", {302, "", 0, secure.Url("/final")});
    secure.Route("/to-http", {302, "", 0, plain.Url("/plain")});
    plain.Route("/up", {302, "", 0, secure.Url("/final")});
    // The client is given the test server's own certificate file to check against; without it the
    // TLS cases could not be told from certificate failures.
    CurlWebClient web(CurlWebClient::Options{caFile});

    struct Case {
        std::string url;
        bool succeeds;
    } cases[] = {
        {secure.Url("/to-https"), true},
        {plain.Url("/up"), true},
        {secure.Url("/to-http"), false},
    };
    for (const Case& c : cases) {
        auto req = web.Get(c.url, {3.0});
        Await(web, req);
        ASSERT_TRUE(req->IsDone()) << c.url;
        EXPECT_EQ(req->Succeeded(), c.succeeds) << c.url << ": " << req->Error();
        if (c.succeeds) {
            // Only /final answers with this text, so it shows that the redirect was followed to
            // its end.
            EXPECT_EQ(req->Text(), "secure") << c.url;
        }
    }
    // A failed request alone would not prove this: the client could have asked the plain server
    // first and dropped the answer afterwards. The hit count rules that out.
    EXPECT_EQ(plain.Hits("/plain"), 0) << "the plain address must never be asked";
}

TEST(CurlWebClientTest, ARefusedConnectionFailsInAPollAndNeverBeforeIt) {
    Log::SetEcho(false);
    CurlWebClient web;
    // Port 9 on the loopback: nothing listens there on a test machine, so the connection is refused.
    auto req = web.Get("http://127.0.0.1:9/version", {5.0});
    // Even a failure that comes quickly is held back until a Poll(), so the caller has the request
    // in hand before its state changes.
    EXPECT_FALSE(req->IsDone());
    // At most 500 rounds of 10 ms, about the 5 s the request itself is allowed.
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
    // Declared outside the block so that the request outlives its client and can be examined
    // afterwards.
    std::shared_ptr<WebRequest> req;
    const auto start = std::chrono::steady_clock::now();
    {
        CurlWebClient web;
        // The timeout is twice the 10 s bound checked at the end, so a client that waited for it
        // instead of aborting would fail the test.
        req = web.Get(silent.Url("/version"), {20.0});
        // Give the worker time to connect and send, so the abort hits a request truly in flight.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            web.Poll();
        }
        EXPECT_FALSE(req->IsDone()) << "a silent server must not finish the request";
    }
    // The client is gone and nothing can poll any more, so its destructor must have finished the
    // request.
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    // The exact text tells an abort from a timeout, which would also have failed the request.
    EXPECT_EQ(req->Error(), "shut down");
    // Stopping aborts at once rather than waiting out the 20 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace engine::test
