// wendrak-cli's run: the command line read (options.cpp), the client's
// files that the command's row names opened (uo/client.cpp), the command
// run (commands/, one file each), and the exit status that its messages add
// up to (diagnostics.cpp).
#include "cli.h"

#include "command_table.h"
#include "commands/commands.h"
#include "diagnostics.h"
#include "help.h"
#include "options.h"
#include "output.h"
#include "uo/system/files.h"
#include "uo/writers/change.h"
#include "version.h"

namespace wendrak::cli {

constexpr std::string_view kWriteError = "standard output: write error";

int Run(const Environment& env) {
    Diagnostics diag(env.err);
    Options o;
    if (const std::string usage = ParseCommandLine(env.args, o); !usage.empty()) {
        diag.Usage(usage);
        return diag.ExitStatus();
    }
    Output out(env.out);
    if (o.help || o.version) {
        if (!o.help) {
            out.Put("wendrak-cli " WENDRAK_VERSION "\n");
        } else {
            out.Put(o.command ? CommandHelp(*o.command) : HelpText());
        }
        out.Flush();
        if (out.Failed()) diag.Error(kWriteError);
        return diag.ExitStatus();
    }
    const CommandRow& command = *o.command;
    std::string error;
    if (!o.client && command.client != ClientUse::None) o.client = env.client;
    if (NeedsClient(command) && (!o.client || o.client->empty())) {
        std::string usage(command.name);
        usage += " needs a client: give --client DIR or set WENDRAK_CLIENT";
        diag.Usage(usage);
        return diag.ExitStatus();
    }
    // One writer at a time: the lock comes before anything is read, so that
    // what is planned is what is changed.
    const bool writes = (command.changes || o.write) && !o.dryRun;
    FolderLock lock;
    if (writes && !lock.Take(*o.client, kLockName, error)) {
        if (lock.HeldElsewhere())
            error = std::string("another wendrak-cli is changing this client (it holds ") + kLockName + ")";
        diag.Error(*o.client + ": " + error + "; nothing is changed");
        return diag.ExitStatus();
    }
    std::optional<Client> client;
    if (o.client && !o.client->empty() && command.client != ClientUse::FolderOnly) {
        client.emplace();
        ProblemList problems;
        const bool usable = client->Open(*o.client, ClientReadsOf(o), problems);
        if (std::optional<Problem> note = CutOffNote(*o.client)) {
            note->what += ": run wendrak-cli undo to put it back";
            problems.push_back(*note);
        }
        diag.Report(problems);
        if (!usable) return 1;
    }
    Context context{o,
                    command,
                    env.in,
                    client ? &*client : nullptr,
                    out,
                    diag,
                    env.errTerminal ? env.err : nullptr,
                    writes ? &lock : nullptr};
    command.run(context);
    out.Flush();
    if (client) diag.Report(client->TakeLaterProblems());
    if (out.Failed()) diag.Error(kWriteError);
    return diag.ExitStatus();
}

}  // namespace wendrak::cli
