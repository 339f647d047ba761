// wendrak-cli's run: the command line read (options.cpp), the client's
// files opened where the command reads them (client.cpp), the command run
// (commands/, one file each), and the exit status that its messages add up
// to (diagnostics.cpp).
#include "cli.h"

#include "client.h"
#include "commands/commands.h"
#include "diagnostics.h"
#include "options.h"
#include "output.h"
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
        out.Put(o.help ? HelpText() : "wendrak-cli " WENDRAK_VERSION "\n");
        out.Flush();
        if (out.Failed()) diag.Error(kWriteError);
        return diag.ExitStatus();
    }
    const CommandDefinition& command = DefinitionOf(o.command);
    if (!o.client && command.readsClient) o.client = env.client;
    if (command.needsClient && (!o.client || o.client->empty())) {
        diag.Usage(std::string(command.name) + " needs a client: give --client DIR or set WENDRAK_CLIENT");
        return diag.ExitStatus();
    }
    std::optional<Client> client;
    if (o.client && !o.client->empty()) {
        client.emplace();
        ProblemList problems;
        // free looks at the slots and the items only: what gump.def fills is
        // still no free slot's business; png draws the gump itself, not a fill.
        const bool free = o.command == Command::Free;
        const bool items = free || o.command == Command::Item || o.command == Command::Audit;
        const bool pictures = o.command == Command::Png || o.command == Command::Paperdoll;
        const bool usable = client->Open(*o.client,
                                         {.tileData = items,
                                          .items = o.command == Command::Item    ? ItemsKept::All
                                                   : o.command == Command::Audit ? ItemsKept::Wearables
                                                                                 : ItemsKept::None,
                                          .gumpDef = !free && o.command != Command::Png,
                                          .equipConv = (items && !free) || o.command == Command::Paperdoll,
                                          .animations = o.command != Command::GumpDef && !pictures},
                                         problems);
        diag.Report(problems);
        if (!usable) return 1;
    }
    Context context{o, env.in, client ? &*client : nullptr, out, diag};
    command.run(context);
    out.Flush();
    if (client) diag.Report(client->TakeLaterProblems());
    if (out.Failed()) diag.Error(kWriteError);
    return diag.ExitStatus();
}

}  // namespace wendrak::cli
