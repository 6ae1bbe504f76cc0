/*
 * Moves web requests to their finished state and serves local files as if they were answers.
 * Whichever of Complete and Fail comes first fixes the status, body and error. The local path
 * turns the URL into a file path, checks the size, reads the bytes and ends in the same two calls.
 */
#include "engine/net/WebClient.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

WebRequest::WebRequest(std::string url, WebLimits limits) : m_url(std::move(url)), m_limits(limits) {
    // The negated test also replaces NaN by the default.
    if (!(m_limits.timeoutSeconds > 0)) m_limits.timeoutSeconds = WebLimits::kDefaultTimeoutSeconds;
}

std::string BodyTooLargeError(std::size_t maxBodyBytes) {
    return "answer larger than " + std::to_string(maxBodyBytes) + " bytes";
}

void WebRequest::Complete(long status, std::vector<std::uint8_t> body) {
    if (m_done) return;
    if (body.size() > m_limits.maxBodyBytes) {
        // Must run before m_done is set, because Fail ignores a finished request.
        Fail(status, BodyTooLargeError(m_limits.maxBodyBytes));
        return;
    }
    m_done = true;
    m_status = status;
    m_body = std::move(body);
    // The body stays readable for an HTTP error, though Succeeded() is false.
    if (status >= 400) m_error = "HTTP status " + std::to_string(status);
}

void WebRequest::Fail(long status, std::string error) {
    if (m_done) return;
    m_done = true;
    m_status = status;
    // Succeeded() tests for an empty error, so an empty message would make this failure count as
    // success.
    m_error = error.empty() ? std::string("request failed") : std::move(error);
}

bool IsLocalUrl(std::string_view url) {
    if (url.rfind("file://", 0) == 0) return true;
    // Anything with a scheme ("http://", "https://", "jar:") is not a plain path.
    const auto colon = url.find("://");
    return colon == std::string_view::npos;
}

std::string LocalPathOf(std::string_view url) {
    if (url.rfind("file://", 0) == 0) {
        url.remove_prefix(7);
        // file://localhost/path and file:///path both name /path.
        if (url.rfind("localhost/", 0) == 0) url.remove_prefix(9);
    }
    return std::string(url);
}

void CompleteFromLocalFile(WebRequest& request) {
    const std::string path = LocalPathOf(request.Url());
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        request.Fail(404, "cannot read local file \"" + path + "\"");
        return;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > request.MaxBodyBytes()) {
        request.Fail(0, BodyTooLargeError(request.MaxBodyBytes()) + ": \"" + path + "\"");
        return;
    }
    // Read in blocks of the file's size (one read, unless it grew meanwhile): a character at a time
    // through istreambuf_iterator the 5 MB catalogue took 8-15 ms.
    std::vector<std::uint8_t> bytes(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    // A read that fills the buffer may have more behind it, so the buffer doubles. With the spare
    // byte, a 100-byte file asks for 101, comes up short and ends the loop after one read.
    while (in.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(bytes.size() - got))) {
        got = bytes.size();
        bytes.resize(bytes.size() * 2);
    }
    got += static_cast<std::size_t>(in.gcount());
    bytes.resize(got);
    if (in.bad()) {
        request.Fail(404, "error while reading local file \"" + path + "\"");
        return;
    }
    // Complete checks the cap again, which catches a file that grew after its size was taken.
    request.Complete(200, std::move(bytes));
}

}  // namespace engine
