#pragma once

namespace Tavno {

// The engine announces the start of each stage of a masking run (and of the Lab working plane)
// by name. Nobody listens in the program; a timing tool or a test installs one observer while
// no run is going on. The observer is called on the thread that runs the stage; whatever it
// throws leaves the stage as an exception of that stage would.
//
// Stage names, in run order:
//   "run.transaction"                          the transaction opens
//   "step1.copy" "step1.denoise" "step1.segmentation" "step1.edges"
//   "step1.plateaus" "step1.energy" "step1.persistent" "step1.solve" "step1.search"
//   "step1.copyback" "step1.holes" "step1.draw" "step1.colours"
//                                              (solve: the graph copied in; search: the exact
//                                              search, on one thread; copyback: results)
//   "step2.problem" "step2.lab" "step2.solve" "step2.sensitivity" "step2.background"
//   "step2.foreground" "step2.result" "step2.write" "step2.restore" "step2.mask"
//   "step2.smooth" "step2.invalidate"
//   "run.close"                                the transaction is committed or rolled back
//   "run.end"
//   "lab.rgb" "lab.filter" "lab.convert" "lab.end"   the Lab working plane
class IEngineStageObserver {
public:
    virtual ~IEngineStageObserver() = default;
    virtual void stageBegins(const char* name) = 0;
};

// Null removes the observer. Not to be changed while a run is going on.
void SetEngineStageObserver(IEngineStageObserver* observer);
// Tells the observer, if there is one.
void EngineStage(const char* name);

} // namespace Tavno
