/*
 * Keeps the object tree's active state, component hooks and scene membership in step. SetActive
 * and AfterReparent both feed PropagateActive, which recomputes activeInHierarchy_, runs the hooks
 * and descends into the children. Hooks can run game code that changes the tree in the middle of
 * this, so flags are set before each call and state is tested again after it. Creation, lookup and
 * destruction are passed on to the World.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}

Scene* GameObject::scene() const {
  // scene_ is kept on root objects only, so the answer is found by climbing to the root.
  const Transform* t = &transform_;
  while (t->Parent()) t = t->Parent();
  return t->gameObject().scene_;
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const Transform* t = transform_.Parent(); t; t = t->Parent()) p = t->gameObject().name_ + "/" + p;
  return p;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Owner, id and registration are in place before the first hook, so Awake can already reach its
  // object and world.
  raw->owner_ = this;
  raw->id_ = world_->NextComponentId();
  components_.push_back(std::move(c));
  world_->ShapeChanged();
  world_->Register(raw);
  // For an inactive object Awake waits until PropagateActive finds the object turned active.
  if (world_->Instantiating() || !activeInHierarchy_) return;
  raw->awoken_ = true;
  raw->Awake();
  // Awake may have disabled or destroyed the component or deactivated the object, so all of it is
  // tested again. enableCalled_ is already set if Awake switched the object off and on, and a
  // second OnEnable must not follow.
  if (raw->enabled_ && !raw->destroying_ && !raw->enableCalled_ && activeInHierarchy_) {
    raw->enableCalled_ = true;
    raw->OnEnable();
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.Parent();
  PropagateActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::PropagateActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !destroying_;
  // The children depend on this object only through activeInHierarchy_, so if that is unchanged
  // the whole subtree can be skipped.
  if (now == activeInHierarchy_) return;
  // Stored before the hooks run, so they see the new state and a nested SetActive compares against
  // it.
  activeInHierarchy_ = now;
  if (now)
    for (const auto& c : components_)
      if (c->parked_) world_->Rejoin(c.get());
  if (!world_->Instantiating()) {
    // Goes by index and rereads the size because a hook may add components, which can reallocate
    // the vector and would break iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroying_) continue;
      if (now) {
        if (!activeInHierarchy_) break;  // a hook deactivated us again
        if (!c->awoken_) {
          c->awoken_ = true;
          c->Awake();
        }
        if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_ && !c->destroying_) {
          c->enableCalled_ = true;
          c->OnEnable();
        }
      } else {
        if (c->enableCalled_) {
          // Cleared before the call, so a nested deactivation does not run OnDisable twice.
          c->enableCalled_ = false;
          c->OnDisable();
        }
        if (c->awoken_) world_->NotifyDisabled(*c, true);
      }
    }
  }
  // Works on a copy since hooks may reparent children; those that have moved away are skipped
  // below.
  std::vector<Transform*> kids = transform_.Children();
  for (Transform* k : kids) {
    if (k->Parent() != &transform_) continue;
    // Passes the current flag rather than now, which a hook may have made out of date.
    k->gameObject().PropagateActive(activeInHierarchy_);
  }
}

// Must run while the old parent is still set. A root leaves its scene's list; a child notes the
// scene its root is in, which can no longer be found once the link is cut. AfterReparent uses that
// note if the object becomes a root and clears it otherwise.
void GameObject::BeforeReparent() {
  if (transform_.Parent() == nullptr && scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  } else if (transform_.Parent()) {
    scene_ = scene();  // taken out to the root, it stays in the scene it was in
  }
}

void GameObject::AfterReparent() {
  Transform* p = transform_.Parent();
  if (!p) {
    if (!scene_) scene_ = &world_->Scenes().Active();
    scene_->roots_.push_back(this);
  } else {
    scene_ = nullptr;
  }
  PropagateActive(p ? p->gameObject().activeInHierarchy_ : true);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return World::Current().Find(nameOrPath); }

void GameObject::Destroy(Object* target) {
  if (target) World::Current().Destroy(target);
}

void GameObject::Destroy(Object* target, double delaySeconds) {
  if (target) World::Current().DestroyAfter(target, delaySeconds);
}

void GameObject::DestroyImmediate(Object* target) {
  if (target) World::Current().DestroyImmediate(target);
}

void GameObject::SetSourceTemplate(std::shared_ptr<const Json> node, std::string sourceName) {
  sourceTemplate_ = std::move(node);
  sourceName_ = std::move(sourceName);
}

namespace {
Json PoseJson(const Transform& t) {
  Vec3 p = t.LocalPosition(), r = t.LocalEulerAngles(), s = t.LocalScale();
  return Json{{"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z}}, {"scale", {s.x, s.y, s.z}}};
}

GameObject* CopyTree(GameObject& src, Transform* parent) {
  GameObject* copy = GameObject::Create(src.Name(), parent);
  copy->SetTag(src.Tag());
  copy->SetLayer(src.Layer());
  copy->transform().SetLocalPosition(src.transform().LocalPosition());
  copy->transform().SetLocalRotation(src.transform().LocalRotation());
  copy->transform().SetLocalScale(src.transform().LocalScale());
  for (Transform* ch : src.transform().Children()) CopyTree(ch->gameObject(), &copy->transform());
  // Copies the object's own flag, not its state in the hierarchy, so a child that is inactive only
  // through its parent stays switched on itself.
  copy->SetActive(src.ActiveSelf());
  return copy;
}
}  // namespace

GameObject* GameObject::Instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  if (original->sourceTemplate_) {
    // A deep copy, because the template node is shared and const. The root's live name, flags and
    // pose replace the template's values; the rest of the node, children included, comes from the
    // template and not from their present state.
    auto node = std::make_shared<Json>(*original->sourceTemplate_);
    (*node)["name"] = original->name_;
    (*node)["active"] = original->activeSelf_;
    (*node)["tag"] = original->tag_;
    (*node)["layer"] = original->layer_;
    (*node)["transform"] = PoseJson(original->transform_);
    TemplateError err;
    GameObject* copy = InstantiateNode(node, original->sourceName_, parent, &err, true);
    if (copy) copy->SetName(original->name_ + "(Clone)");
    return copy;
  }
  if (!original->components_.empty())
    Log::Warning("Instantiate: '" + original->Path() + "' was made in code; only its tree is copied");
  GameObject* copy = CopyTree(*original, parent);
  copy->SetName(original->name_ + "(Clone)");
  return copy;
}

}  // namespace eng
