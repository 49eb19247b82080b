/*
 * Runs nginx with its RTMP module as a throwaway live server for tests. start() makes a fresh
 * temporary folder and writes a configuration there. The configuration listens on a probed
 * loopback port and has one live application block per Options entry. nginx runs in the foreground
 * with no master process through ChildProcess, and counts as started once a TCP connect to the
 * port succeeds. The folder outlives stop(), so errorLog() can still be read; the next start() or
 * the destructor removes it.
 */
#include "support/rtmp_peer/NginxRtmp.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace rtmppeer {

namespace {

const char* const kNginx = "/usr/sbin/nginx";
const char* const kRtmpModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

const char* onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

NginxRtmp::~NginxRtmp() {
  stop();
  removeFolder();
}

bool NginxRtmp::start(const Options& options) {
  stop();
  removeFolder();
  // mkdtemp replaces the X's in place, so afterwards the buffer holds the path of the created
  // folder.
  char pattern[] = "/tmp/kavuno-nginx-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  dir_ = pattern;
  // Another process may take the probed port before nginx binds it: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = freeLoopbackPort();
    // A port of 0 means the probe failed. That attempt is used up and the loop tries again.
    if (port_ == 0) continue;
    std::ofstream conf(dir_ + "/nginx.conf", std::ios::trunc);
    conf << "load_module " << kRtmpModule << ";\n"
         << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "error_log " << dir_ << "/error.log info;\n"
         << "pid " << dir_ << "/nginx.pid;\n"
         << "events {\n  worker_connections 256;\n}\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << port_ << ";\n    chunk_size 4096;\n";
    if (!options.serverSettings.empty()) conf << options.serverSettings << "\n";
    for (const Application& app : options.applications) {
      conf << "    application " << app.name << " {\n      live on;\n      record off;\n"
           << "      wait_video " << onOff(app.waitVideo) << ";\n"
           << "      wait_key " << onOff(app.waitKey) << ";\n"
           << "      idle_streams " << onOff(app.idleStreams) << ";\n    }\n";
    }
    conf << "  }\n}\n";
    conf.close();
    // A failed write of the configuration gives up at once rather than trying another port.
    if (!conf) return false;
    if (!process_.start(
            {kNginx, "-p", dir_ + "/", "-c", dir_ + "/nginx.conf", "-e", dir_ + "/error.log"},
            false))
      return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // nginx gets up to five seconds to accept connections. If it exits before that, for example
    // because the port was taken, it is stopped and the next attempt writes a configuration for a
    // new port.
    while (std::chrono::steady_clock::now() < deadline && process_.running()) {
      if (canConnect(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    process_.stop();
  }
  // After five failed attempts the folder stays, so errorLog() can show what nginx reported.
  return false;
}

void NginxRtmp::stop() { process_.stop(); }

bool NginxRtmp::running() const { return process_.running(); }

void NginxRtmp::removeFolder() {
  if (dir_.empty()) return;
  std::error_code ignored;
  // Errors while removing are ignored; the path is forgotten in either case.
  std::filesystem::remove_all(dir_, ignored);
  dir_.clear();
}

std::string NginxRtmp::baseUrl() const { return "rtmp://127.0.0.1:" + std::to_string(port_); }

// Empty when there is no folder; a missing log file also gives an empty string.
std::string NginxRtmp::errorLog() const {
  if (dir_.empty()) return {};
  std::ifstream in(dir_ + "/error.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace rtmppeer
