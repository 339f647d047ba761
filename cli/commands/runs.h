// Each command's run, in its file in commands/, and named in its row of the
// command table. It needs only the run's context, which commands.h holds.
#pragma once

namespace wendrak::cli {

struct Context;

void RunGump(Context& c);
void RunAnim(Context& c);
void RunHex(Context& c);
void RunDec(Context& c);
void RunFree(Context& c);
void RunGumpDef(Context& c);
void RunItem(Context& c);
void RunAudit(Context& c);
void RunPng(Context& c);
void RunPaperdoll(Context& c);
void RunPreview(Context& c);
void RunExport(Context& c);
void RunImport(Context& c);
// import --anim, in import_frames.cpp.
void RunImportFrames(Context& c);
void RunSetItem(Context& c);
void RunUndo(Context& c);

}  // namespace wendrak::cli
