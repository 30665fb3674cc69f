#pragma once

// Platform services that record what they are asked, without Qt or windows: the window
// tests and the launcher's tests share them. Each may pass the call on to a real
// service, so a test can check both the order of the calls and their real effect.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_store.h"

namespace tovrin::testing {

// What a runner gives back for a program that ran to its end with `code`.
inline platform::RunResult finished(int code, std::string errorOutput = {}) {
    platform::RunResult result;
    result.outcome = platform::RunResult::Outcome::Finished;
    result.exitCode = code;
    result.errorOutput = std::move(errorOutput);
    return result;
}

using Log = std::vector<std::string>;

inline std::string joined(const std::string& program, const std::vector<std::string>& args) {
    std::string text = program;
    for (const auto& a : args) text += " [" + a + "]";
    return text;
}

class RecordingKiller final : public platform::ProcessKiller {
public:
    explicit RecordingKiller(Log& log) : log_(log) {}
    void KillProcess(const std::string& name) override {
        log_.push_back("kill " + name);
        if (fail) throw std::runtime_error("process table unreadable");
        if (real) real->KillProcess(name);
    }
    void InterruptProcess(const std::string& name) override {
        log_.push_back("interrupt " + name);
        if (fail) throw std::runtime_error("process table unreadable");
        if (real) real->InterruptProcess(name);
    }
    bool fail = false;
    platform::ProcessKiller* real = nullptr;

private:
    Log& log_;
};

class RecordingStarter final : public platform::ProcessStarter {
public:
    explicit RecordingStarter(Log& log) : log_(log) {}
    platform::StartResult start(const std::string& program, const std::vector<std::string>& args,
                                platform::WindowStyle style) override {
        log_.push_back("start " + joined(program, args));
        if (real) return real->start(program, args, style);
        platform::StartResult result;
        result.started = true;
        result.pid = 1;
        return result;
    }
    platform::StartResult startWatched(const std::string& program,
                                       const std::vector<std::string>& args,
                                       platform::WindowStyle style,
                                       std::chrono::milliseconds watch) override {
        if (!real) return start(program, args, style);
        log_.push_back("start " + joined(program, args));
        return real->startWatched(program, args, style, watch);
    }
    platform::ProcessStarter* real = nullptr;

private:
    Log& log_;
};

// Records the writes of single values. Imports and exports of whole files pass on
// unrecorded, their effect being in the real registry; without one, each call succeeds
// and changes nothing.
class RecordingRegistry final : public platform::Registry {
public:
    explicit RecordingRegistry(Log& log) : log_(log) {}
    bool RegWrite(const std::string& name, const std::string& value, const std::string& type,
                  std::string* error) override {
        log_.push_back("regwrite " + name + "=" + value + " " + type);
        if (real) return real->RegWrite(name, value, type, error);
        return true;
    }
    bool importFile(const std::filesystem::path& file, std::string* error) override {
        return real ? real->importFile(file, error) : true;
    }
    Export exportKey(const std::string& keyPath, const std::filesystem::path& file,
                     std::string* error) const override {
        return real ? real->exportKey(keyPath, file, error) : Export::Written;
    }
    platform::Registry* real = nullptr;

private:
    Log& log_;
};

// Without a real loader, every plugin is called and does nothing.
class RecordingPluginLoader final : public platform::PluginLoader {
public:
    explicit RecordingPluginLoader(Log& log) : log_(log) {}
    platform::PluginCall call(const std::string& libraryPath,
                              const std::string& entryPoint) override {
        log_.push_back("plugin " + libraryPath + " " + entryPoint);
        if (real) return real->call(libraryPath, entryPoint);
        platform::PluginCall result;
        result.outcome = platform::PluginCall::Outcome::Called;
        result.file = libraryPath;
        if (answer) result.value = answer(libraryPath, entryPoint);
        return result;
    }
    platform::PluginLoader* real = nullptr;
    // What the entry point returns; 0 without it.
    std::function<long(const std::string& libraryPath, const std::string& entryPoint)> answer;

private:
    Log& log_;
};

// Without a real runner, every program ends at once as `outcome` and `exitCode` say.
class RecordingRunner final : public platform::ProcessRunner {
public:
    explicit RecordingRunner(Log& log) : log_(log) {}
    platform::RunResult run(const std::string& program, const std::vector<std::string>& args,
                            std::chrono::milliseconds timeout) override {
        log_.push_back("run " + joined(program, args));
        if (real) return real->run(program, args, timeout);
        platform::RunResult result;
        result.outcome = outcome;
        result.exitCode = exitCode;
        return result;
    }
    platform::ProcessRunner* real = nullptr;
    platform::RunResult::Outcome outcome = platform::RunResult::Outcome::Finished;
    int exitCode = 0;

private:
    Log& log_;
};

}  // namespace tovrin::testing
