// The socket session's URL handling and response reading, on fixed texts. Every response is also fed in
// two pieces at each split point, as a slow server sends it: the outcome must not change.

#include "platform/HttpSession.h"
#include "platform/linux/http/HttpResponseParser.h"
#include "platform/linux/http/HttpUrl.h"

#include <gtest/gtest.h>

namespace zelto {
namespace {

using State = HttpResponseParser::State;

TEST(HttpUrlTest, SplitsPlainUrlsAndRefusesTheRest) {
    const struct {
        const char* url;
        const char* authority;
        const char* port;
        const char* target;
    } cases[] = {
        {"http://dynamic.zelto.com/premium/update.asp?first=com&ip=1", "dynamic.zelto.com", "80",
         "/premium/update.asp?first=com&ip=1"},
        {"HTTP://127.0.0.1:8080", "127.0.0.1:8080", "8080", "/"},
        {"http://host:80?x=1#frag", "host", "80", "/?x=1"},
        {"http://[::1]:81/a", "[::1]:81", "81", "/a"},
    };
    for (const auto& c : cases) {
        const std::optional<HttpUrl> url = ParseHttpUrl(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->Authority(), c.authority) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->target, c.target) << c.url;
    }
    for (const char* refused :
         {"https://host/", "http://user:pass@host/", "http://user@host/", "http://host/a b", "http://host/a\r\nX: y",
          "http://host:0/", "http://host:65536/", "http://host:/", "http:///path", "http://[[]/", "http://a[b/"})
        EXPECT_FALSE(ParseHttpUrl(refused)) << refused;
}

// A relative Location against the URL that got it; absolute URLs and paths are HttpSessionTest's.
TEST(HttpUrlTest, ResolvesARelativeLocationAgainstTheRequestedUrl) {
    EXPECT_EQ(ResolveLocation("http://a.example:81/premium/update.asp?first=com#x", "initialize.asp?x=1"),
              "http://a.example:81/premium/initialize.asp?x=1");
}

TEST(HttpAgentNameTest, KeepsOnlyPrintableAsciiOfTheProgramName) {
    const struct {
        std::string program;
        const char* agent;
    } cases[] = {
        {"zelto-premium", "zelto-premium"}, {"zelto\r\nX-Injected: 1", "zeltoX-Injected: 1"},
        {"caf\xe9 \x7f\x9b", "caf "},       {std::string("a\0b", 3), "ab"},
        {"\r\n\xff", "zelto-premium"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpAgentName(c.program), c.agent) << c.program;
}

struct Outcome {
    State state;
    std::string firstLine;
    bool reusable;
    int status;
    std::string location;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << static_cast<int>(o.state) << " '" << o.firstLine << "' reusable=" << o.reusable << " " << o.status
               << " " << o.location;
}

template <typename Pieces> Outcome Read(Pieces pieces, bool close) {
    HttpResponseParser parser(16, 128);
    for (std::string_view piece : pieces)
        parser.Feed(piece);
    if (close)
        parser.FeedEnd();
    const bool lineKept = parser.GetState() == State::Done || parser.LineComplete();
    return {parser.GetState(), lineKept ? parser.FirstLine() : "", parser.Reusable(), parser.Status(),
            parser.Location()};
}

Outcome Done(std::string line, bool reusable, int status = 200, std::string location = "") {
    return {State::Done, std::move(line), reusable, status, std::move(location)};
}

Outcome Failed(std::string line = "", int status = 200) {
    return {State::Failed, std::move(line), false, status, ""};
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(HttpResponseParserTest, ReadsEveryFramingInAnyPieces) {
    const std::string ok = "HTTP/1.1 200 OK\r\n", chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        std::string response;
        bool close; // the server closes after sending it
        Outcome expected;
    } cases[] = {
        {"sized", ok + "Content-Length: 16\r\n\r\nip203.0.113.7\r\nx", false, Done("ip203.0.113.7\r", true)},
        {"chunked, line across chunks, extension and trailer",
         ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" +
             "4;ext=1\r\nip1.\r\nA\r\n2.3.4\r\nmor\r\n0\r\nX-Trailer: 1\r\n\r\n",
         false, Done("ip1.2.3.4\r", true)},
        // Two framings, or a coding HTTP/1.0 does not have: read, but the connection carries nothing more.
        {"chunked beside a length",
         ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n4\r\nip1\n\r\n0\r\n\r\n", false,
         Done("ip1", false)},
        {"chunked on HTTP/1.0 keep-alive",
         "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nip1\n\r\n0\r\n\r\n",
         false, Done("ip1", false)},
        // Interim answers and trailer lines are held to the head limit in all, however short each one is.
        {"a flood of interim answers", Repeated("HTTP/1.1 100 Continue\r\n\r\n", 6) + ok + "\r\nip1\n", true,
         Failed("", 100)},
        {"a flood of trailer lines", chunked + "4\r\nip1\n\r\n0\r\n" + Repeated("X-Trailer: 1\r\n", 12) + "\r\n", false,
         Failed("ip1")},
        {"up to the close, HTTP/1.0", "HTTP/1.0 200 OK\nServer: x\n\nexpired", true, Done("expired", false)},
        {"1.0 keep-alive, interim 100 first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\ncontent-length: 0\r\n\r\n", false,
         Done("", true)},
        {"no body", "HTTP/1.1 204 No Content\r\nContent-Length: 99\r\n\r\n", false, Done("", true, 204)},
        {"redirect, connection close",
         "HTTP/1.1 302 Found\r\nLocation:  /x \r\nConnection: TE, close\r\nContent-Length: 2\r\n\r\nhi", false,
         Done("hi", false, 302, "/x")},
        {"line at the limit", ok + "\r\n0123456789abcdef\nrest", true, Done("0123456789abcdef", false)},
        {"line over the limit", ok + "\r\n0123456789abcdefg\n", true, Failed()},
        {"sized, line over the limit", ok + "Content-Length: 18\r\n\r\n0123456789abcdefg\n", false, Failed()},
        {"cut before the line ends", ok + "Content-Length: 9\r\n\r\nip1.2", true, Failed()},
        {"cut after the line", ok + "Content-Length: 9\r\n\r\nip1\nx", true, Failed("ip1")},
        {"more than was asked for", ok + "Content-Length: 4\r\n\r\nip1\nHTTP", false, Failed("ip1")},
        {"two lengths", ok + "Content-Length: 4\r\nContent-Length: 5\r\n\r\nip1\n", false, Failed()},
        {"bad chunk size", chunked + "zz\r\n", false, Failed()},
        {"not HTTP", "ip203.0.113.7\r\n\r\n", true, Failed("", 0)},
        {"head at the limit", ok + "X: " + std::string(106, 'x') + "\r\n\r\nok", true, Done("ok", false)},
        {"head over the limit", ok + "X: " + std::string(107, 'x') + "\r\n\r\n", false, Failed("", 0)},
    };
    for (const auto& c : cases) {
        const std::string& text = c.response;
        EXPECT_EQ(Read(std::vector<std::string_view>{text}, c.close), c.expected) << c.name;
        for (std::size_t split = 1; split < text.size(); ++split) {
            const std::string_view all(text);
            ASSERT_EQ(Read(std::vector<std::string_view>{all.substr(0, split), all.substr(split)}, c.close), c.expected)
                << c.name << ", split at " << split;
        }
    }
}

} // namespace
} // namespace zelto
