#pragma once

// Services for window tests: scripted dialogs, a temporary application folder, and
// platform services that record what the windows ask of them. Each recording service
// may pass the call on to a real one, so a test can check both the order of the calls
// and their real effect.

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/processes/sleeper.h"
#include "platform/registry/registry_store.h"
#include "ui/form_manager.h"
#include "ui/scripted_dialogs.h"
#include "ui/services.h"

namespace tovrin::testing {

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
    platform::ProcessStarter* real = nullptr;

private:
    Log& log_;
};

class RecordingRegistry final : public platform::Registry {
public:
    explicit RecordingRegistry(Log& log) : log_(log) {}
    bool RegWrite(const std::string& name, const std::string& value, const std::string& type,
                  std::string* error) override {
        log_.push_back("regwrite " + name + "=" + value + " " + type);
        if (real) return real->RegWrite(name, value, type, error);
        return true;
    }
    platform::Registry* real = nullptr;

private:
    Log& log_;
};

class RecordingSleeper final : public platform::Sleeper {
public:
    explicit RecordingSleeper(Log& log) : log_(log) {}
    void Sleep(int milliseconds) override {
        log_.push_back("sleep " + std::to_string(milliseconds));
        if (real) real->Sleep(milliseconds);
    }
    platform::Sleeper* real = nullptr;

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
        return result;
    }
    platform::PluginLoader* real = nullptr;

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

struct TestServices {
    TestServices()
        : killer(log),
          starter(log),
          registry(log),
          sleeper(log),
          plugins(log),
          runner(log),
          services{dialogs,  forms,   starter, killer, registry, sleeper, dir.path().toStdString(),
                   "Tovrin", plugins, runner} {
        forms.onEnd = [this] { ended = true; };
    }

    std::string appFolder() const { return services.appFolder; }
    std::string catalogue() const { return appFolder() + "/Tovrin.ini"; }

    QTemporaryDir dir;
    Log log;
    ui::ScriptedDialogs dialogs;
    RecordingKiller killer;
    RecordingStarter starter;
    RecordingRegistry registry;
    RecordingSleeper sleeper;
    RecordingPluginLoader plugins;
    RecordingRunner runner;
    ui::Services services;
    // Declared last so its windows go first.
    ui::FormManager forms;
    bool ended = false;
};

}  // namespace tovrin::testing
