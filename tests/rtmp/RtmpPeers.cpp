#include "RtmpPeers.h"

#include <QJsonDocument>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rtmptest {

Seen seen;

namespace {

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool canConnect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

int freeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

bool ChildProcess::start(const std::vector<std::string>& argv, bool pipes)
{
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
    if (pipes && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (pipes) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
        } else {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    pid_ = pid;
    if (pipes) {
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    return true;
}

bool ChildProcess::readLine(std::string& line, int timeoutMs)
{
    long long deadline = nowMs() + timeoutMs;
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        long long left = deadline - nowMs();
        if (left <= 0 || out_ < 0)
            return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            return false;
        char buffer[65536];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending_.append(buffer, size_t(n));
    }
}

bool ChildProcess::writeLine(const std::string& line)
{
    std::string data = line + "\n";
    return in_ >= 0 && write(in_, data.data(), data.size()) == ssize_t(data.size());
}

void ChildProcess::stop()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_ = -1;
    if (out_ >= 0)
        close(out_);
    out_ = -1;
    pending_.clear();
}

bool StandinRoomServer::start()
{
    std::string script = std::string(KAVUNO_RTMP_SOURCE_DIR) + "/tools/standin/room_server.py";
    if (!process_.start({"python3", "-u", script.c_str(), "--port", "0", "--control"}, true))
        return false;
    std::string line;
    if (!process_.readLine(line, 10000))
        return false;
    // "room server listening on rtmp://127.0.0.1:PORT and ..."
    size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos)
        return false;
    port_ = std::atoi(line.c_str() + at + 10);
    return port_ > 0;
}

std::string StandinRoomServer::address(const char* scheme, const char* room) const
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/hix/" + room;
}

QJsonObject StandinRoomServer::command(const QJsonObject& command, int timeoutMs)
{
    std::string text = QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString();
    if (!process_.writeLine(text))
        return {};
    std::string line;
    if (!process_.readLine(line, timeoutMs))
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

QJsonObject StandinRoomServer::config(const QJsonObject& settings)
{
    QJsonObject c = settings;
    c["cmd"] = "config";
    return command(c);
}

int StandinRoomServer::push(const char* room, const char* method, const QJsonArray& args, int chunkStream)
{
    QJsonObject reply = command({{"cmd", "push"}, {"room", room}, {"method", method}, {"args", args},
                                 {"chunk_stream", chunkStream}});
    return reply.value("sent").toInt(-1);
}

int StandinRoomServer::fault(const char* kind, const char* room)
{
    QJsonObject c{{"cmd", "fault"}, {"kind", kind}};
    if (room)
        c["room"] = room;
    return command(c).value("count").toInt(-1);
}

QJsonArray StandinRoomServer::wait(const char* kind, int count, double timeoutS, const QJsonObject& match)
{
    QJsonObject reply = command({{"cmd", "wait"}, {"kind", kind}, {"count", count}, {"timeout", timeoutS},
                                 {"match", match}},
                                int(timeoutS * 1000) + 5000);
    return reply.value("events").toArray();
}

QJsonArray StandinRoomServer::events(const char* kind)
{
    return command({{"cmd", "events"}, {"kind", kind}}).value("events").toArray();
}

bool NginxRtmp::start(const std::string& serverSettings)
{
    char pattern[] = "/tmp/kavuno-nginx-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    dir_ = pattern;
    port_ = freeLoopbackPort();
    std::ofstream conf(dir_ + "/nginx.conf");
    conf << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
         << "daemon off;\nmaster_process off;\n"
         << "error_log " << dir_ << "/error.log info;\n"
         << "pid " << dir_ << "/nginx.pid;\n"
         << "events { worker_connections 64; }\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << port_ << ";\n    chunk_size 4096;\n"
         << serverSettings << "\n    application hix { live on; }\n    application hix/123 { live on; }\n  }\n}\n";
    conf.close();
    if (!process_.start({"/usr/sbin/nginx", "-p", dir_, "-c", dir_ + "/nginx.conf"}, false))
        return false;
    for (int i = 0; i < 250; ++i) {
        if (canConnect(port_))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void NginxRtmp::stop()
{
    process_.stop();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

std::string NginxRtmp::address(const char* room) const
{
    return "rtmp://127.0.0.1:" + std::to_string(port_) + "/hix/" + room;
}

std::string NginxRtmp::errorLog() const
{
    std::ifstream in(dir_ + "/error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

rpc_param_block* roomParams(const char* uid, const char* room, const char* hostId)
{
    return rpc_params(nullptr, 10, TYPE_STRING, uid, TYPE_STRING, "观众", TYPE_STRING, hostId, TYPE_STRING, "0",
                      TYPE_STRING, room, TYPE_STRING, "1", TYPE_STRING, "1", TYPE_STRING, "2", TYPE_STRING,
                      "{\n  \"vip\" : 0\n}", TYPE_STRING, "7B1C59F2-6E3D-4b81-9C47-E5A06B2D13F8");
}

int pollUntil(rpc_handle* h, const std::function<bool()>& done, int boundMs)
{
    long long deadline = nowMs() + boundMs;
    int last = RPC_POLL_IDLE;
    while (!done() && nowMs() < deadline) {
        last = rpc_poll(h);
        if (last == RPC_POLL_LOST)
            break;
        if (last == RPC_POLL_IDLE)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return last;
}

void resetSeen()
{
    seen = Seen{};
}

std::vector<std::string> takeList(rpc_node* list)
{
    std::vector<std::string> out;
    while (rpc_value* v = rpc_node_get(&list)) {
        char text[64];
        switch (v->type) {
        case TYPE_STRING: out.push_back(std::string("s:") + v->text); break;
        case TYPE_NUMBER:
            std::snprintf(text, sizeof text, "n:%g", v->number);
            out.push_back(text);
            break;
        case TYPE_BOOL: out.push_back("b:" + std::to_string(v->integer)); break;
        case TYPE_ARRAY: out.push_back("a:" + std::to_string(v->integer)); break;
        default: out.push_back("?:" + std::to_string(v->type)); break;
        }
        rpc_value_free(v);
    }
    return out;
}

int recordResult(rpc_node* list)
{
    ++seen.resultCalls;
    for (auto& v : takeList(list))
        seen.results.push_back(v);
    return 0;
}

int recordStatus(rpc_node* list)
{
    ++seen.statusCalls;
    for (auto& v : takeList(list))
        seen.statuses.push_back(v);
    return 0;
}

int recordCall(void*, const char* method, rpc_node* list)
{
    Seen::Call call;
    call.method = method;
    call.hadList = list != nullptr;
    call.values = takeList(list);
    seen.calls.push_back(call);
    return 0;
}

} // namespace rtmptest
