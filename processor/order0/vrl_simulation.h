// vrl_simulation.h: the process-wide step-by-step simulation object.
#pragma once

class EVAL_OBJECT;
class EVAL_MODEL;
class VRL_SEQUENCE_INT;

/// Holds the loaded order-0 model and the current simulated sequence; one instance lives
/// from start-up to exit.
class VRL_SIMULATION {
 public:
  /// No model, no sequence, no cached object.
  VRL_SIMULATION() = default;
  VRL_SIMULATION(const VRL_SIMULATION&) = delete;
  VRL_SIMULATION& operator=(const VRL_SIMULATION&) = delete;
  virtual ~VRL_SIMULATION();

  bool has_model() const { return model_ != nullptr; }
  bool has_sequence() const { return sequence_ != nullptr; }

 private:
  EVAL_OBJECT* last_object_ = nullptr;    ///< Object of the last attribute-slot lookup.
  VRL_SEQUENCE_INT* sequence_ = nullptr;  ///< Current simulation, owned; null before start.
  EVAL_MODEL* model_ = nullptr;           ///< Loaded model; null when none.
  bool owns_model_ = false;               ///< Set once a model was loaded by this object.
};

/// A target of the simulation (section 12 of the compiled model), 16 bytes.
struct SIMULATION_TARGET {
  int unused;           ///< Not read.
  int condition;        ///< Expression number.
  int kind;
  int state_condition;  ///< 0 any state, 1 only an instantaneous one, else a timed one.
};
