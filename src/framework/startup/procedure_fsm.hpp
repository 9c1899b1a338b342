// The state machine behind the start-up procedures: each procedure is entered once, updated
// every frame while it is current and left when another takes over. Shared integer variables
// ("NextSceneId") carry values from one procedure to the next.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace GF {

class ProcedureFsm;

class ProcedureBase {
 public:
  virtual ~ProcedureBase() = default;
  // The class name without namespace, for logs ("ProcedureSplash").
  virtual const char* Name() const = 0;

 protected:
  friend class ProcedureFsm;
  virtual void OnInit(ProcedureFsm& fsm) {}
  virtual void OnEnter(ProcedureFsm& fsm) {}
  virtual void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) {}
  virtual void OnLeave(ProcedureFsm& fsm, bool isShutdown) {}
  virtual void OnDestroy(ProcedureFsm& fsm) {}
};

class ProcedureFsm {
 public:
  using ChangeObserver = std::function<void(const ProcedureBase* from, const ProcedureBase& to)>;

  ProcedureFsm() = default;
  ~ProcedureFsm();
  ProcedureFsm(const ProcedureFsm&) = delete;
  ProcedureFsm& operator=(const ProcedureFsm&) = delete;

  // Procedures are added before Start; each type once.
  template <class T>
  T& Add(std::unique_ptr<T> procedure) {
    T& ref = *procedure;
    AddProcedure(typeid(T), std::move(procedure));
    return ref;
  }
  template <class T>
  T* Get() const {
    return static_cast<T*>(Find(typeid(T)));
  }
  template <class T>
  bool Has() const {
    return Find(typeid(T)) != nullptr;
  }

  // Enters the entrance procedure; false when it was not added or the machine already runs.
  template <class T>
  bool Start() {
    return StartWith(Find(typeid(T)));
  }
  // Leaves the current procedure and enters T at once; T's first update is the next frame's.
  template <class T>
  void ChangeState() {
    ChangeTo(Find(typeid(T)), typeid(T).name());
  }

  void Update(float elapseSeconds, float realElapseSeconds);
  // Leaves the current procedure (isShutdown true) and destroys all of them.
  void Shutdown();

  bool IsRunning() const { return current_ != nullptr; }
  ProcedureBase* Current() const { return current_; }
  template <class T>
  bool CurrentIs() const {
    return current_ && current_ == Find(typeid(T));
  }
  // Seconds of game time since the current procedure was entered.
  float CurrentStateTime() const { return currentTime_; }

  void SetInt(const std::string& name, int value) { ints_[name] = value; }
  std::optional<int> GetInt(const std::string& name) const;
  bool HasData(const std::string& name) const { return ints_.count(name) > 0; }
  void RemoveData(const std::string& name) { ints_.erase(name); }

  // Told of every change (start included), just before the new procedure is entered, so a
  // procedure that changes again on entering still reports in order.
  void SetChangeObserver(ChangeObserver observer) { observer_ = std::move(observer); }

 private:
  void AddProcedure(std::type_index type, std::unique_ptr<ProcedureBase> procedure);
  ProcedureBase* Find(std::type_index type) const;
  bool StartWith(ProcedureBase* entrance);
  void ChangeTo(ProcedureBase* next, const char* typeName);

  std::vector<std::pair<std::type_index, std::unique_ptr<ProcedureBase>>> procedures_;
  ProcedureBase* current_ = nullptr;
  float currentTime_ = 0;
  bool shutDown_ = false;
  std::map<std::string, int> ints_;
  ChangeObserver observer_;
};

}  // namespace GF
