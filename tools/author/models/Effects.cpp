// Shells and blasts: the level shell and its bomb, the explosive barrel and its blast, the explosion, the muzzle flash and the pooled dust puff of a falling piece.

#include "tools/author/models/Families.h"
#include "tools/author/models/ModelParts.h"

namespace author::models {

namespace {

// An explosive barrel: a blast reaching it grows to the barrel's radius.
std::string RadiusIncreaser() {
  Json root = Obj("RadiusIncreaser");
  root["layer"] = 7;
  root["components"].push_back(Comp("BoxCollider", {{"isTrigger", true}, {"size", V({1.0f, 1.3f, 1.0f})},
                                                    {"center", V({0, 0.65f, 0})}}));
  root["components"].push_back(Comp("BombRadiusIncreaser", {{"_radius", 12}}));
  // Held like a building's piece until a blast frees (and pushes) it; its fuse burns meanwhile.
  root["components"].push_back(Comp("Rigidbody", {{"mass", 30}, {"isKinematic", true}, {"useGravity", false}}));
  root["components"].push_back(
      Comp("ExplosiveBarrel", {{"_delay", 0.5f}, {"_blast", "BarrelBlast"}, {"_explosionTemplate", "Explosion"}}));
  Json barrel = Obj("Barrel");
  Shape(barrel, MB::Lathe({{0.42f, 0}, {0.45f, 0.1f}, {0.45f, 1.2f}, {0.42f, 1.3f}}, 12), C(0.8f, 0.16f, 0.1f));
  Add(root, barrel);
  for (float y : {0.35f, 0.95f}) {
    Json band = Obj("Band", {0, y, 0});
    Shape(band, MB::Torus(0.455f, 0.035f, 12, 4), C(0.95f, 0.8f, 0.15f), false);
    Add(root, band);
  }
  Json sign = Obj("Sign", {0, 0.65f, 0.44f});
  Shape(sign, MB::Extrude({{0, 0.2f}, {-0.2f, -0.15f}, {0.2f, -0.15f}}, 0.02f), C(0.98f, 0.85f, 0.2f), false);
  Add(root, sign);
  return Prefab(root);
}

Json Burst(const std::string& name, int count, float life, float speed, float size, float endSize, const Json& from,
           const Json& to, int blend, float gravity, const std::string& shape = "sphere") {
  Json o = Obj(name);
  o["components"].push_back(Comp(
      "ParticleSystem",
      {{"duration", life}, {"looping", false}, {"rate", 0}, {"bursts", Json::array({{{"time", 0}, {"count", count}}})},
       {"maxParticles", count}, {"lifetimeMin", life * 0.6f}, {"lifetimeMax", life}, {"speedMin", speed * 0.4f},
       {"speedMax", speed}, {"shape", shape == "sphere" ? 1 : 0}, {"coneAngle", 25}, {"radius", 0.3f},
       {"gravity", V({0, gravity, 0})}, {"drag", 1.2f}, {"sizeMin", size * 0.7f}, {"sizeMax", size}, {"endSize", endSize},
       {"startColor", from}, {"endColor", to}, {"blend", blend}, {"worldSpace", true}, {"removeWhenDone", true}}));
  return o;
}

// The blast where a shell bursts: a flash, a fire ball, smoke and thrown grit.
std::string Explosion() {
  // The parts remove themselves when done (an Effect on the root would tint them all).
  Json root = Obj("Explosion");
  Json flash = Obj("Flash", Vector3(0.0f), Vector3(0.0f), Vector3(3.0f));
  flash["components"].push_back(Comp("MeshRenderer", {{"mesh", "Sphere"}, {"color", C(1, 0.95f, 0.7f)}, {"unlit", true},
                                                      {"castShadows", false}}));
  flash["components"].push_back(Comp("Effect", {{"duration", 0.18f}, {"startScale", 1}, {"endScale", 3.5f}, {"startColor", C(1, 0.95f, 0.7f, 1)},
                                                {"endColor", C(1, 0.6f, 0.2f, 0)}}));
  Add(root, flash);
  Add(root, Burst("Fireball", 40, 0.7f, 7, 1.6f, 2.6f, C(1, 0.72f, 0.25f, 1), C(0.9f, 0.2f, 0.05f, 0), 1, 2));
  Add(root, Burst("Smoke", 30, 3.0f, 4, 2.2f, 3.5f, C(0.3f, 0.28f, 0.26f, 0.8f), C(0.55f, 0.53f, 0.5f, 0), 0, 1.2f));
  Add(root, Burst("Debris", 36, 1.4f, 14, 0.22f, 0.8f, C(0.35f, 0.28f, 0.2f, 1), C(0.3f, 0.25f, 0.2f, 0), 0, -14));
  Add(root, Burst("Dust", 24, 2.4f, 6, 1.4f, 3.0f, C(0.75f, 0.68f, 0.55f, 0.6f), C(0.8f, 0.75f, 0.65f, 0), 0, -0.5f, "cone"));
  return Prefab(root);
}

// The dust a falling piece raises where it lands: a low earthy cloud that swells and fades,
// and a spray of grit. Pooled (DustPuffs), so its particle systems neither start by themselves
// nor remove their objects: DustPuff restarts them and gives the puff back when they are done.
Json PooledBurst(Json burst, float duration) {
  Json& f = burst["components"][0]["fields"];
  f["duration"] = duration;
  f["playOnEnable"] = false;
  f["removeWhenDone"] = false;
  return burst;
}

std::string DustPuff() {
  Json root = Obj("DustPuff");
  root["components"].push_back(Comp("DustPuff"));
  Json cloud = PooledBurst(Burst("Cloud", 12, 2.0f, 2.4f, 1.4f, 2.8f, C(0.74f, 0.63f, 0.46f, 0.8f),
                                 C(0.8f, 0.72f, 0.6f, 0), 0, 0.1f, "cone"),
                           0.05f);
  cloud["transform"] = {{"rotation", V({-90, 0, 0})}};  // the cone opens upward
  Json& cf = cloud["components"][0]["fields"];
  cf["coneAngle"] = 70;
  cf["radius"] = 0.35f;
  cf["drag"] = 1.8f;
  Add(root, cloud);
  Json grit = PooledBurst(Burst("Grit", 8, 0.8f, 4, 0.18f, 0.6f, C(0.42f, 0.34f, 0.24f, 1), C(0.42f, 0.34f, 0.24f, 0),
                                0, -9),
                          0.05f);
  grit["components"][0]["fields"]["drag"] = 0.5f;
  Add(root, grit);
  return Prefab(root);
}

std::string DustPuffs() { return Asset("PoolableObjectData", {{"initCount", 10}, {"template", "DustPuff"}}); }

std::string MuzzleFlash() {
  Json root = Obj("MuzzleFlash");
  Json flash = Obj("Flash", Vector3(0.0f), Vector3(0.0f), Vector3(0.8f));
  flash["components"].push_back(Comp("MeshRenderer", {{"mesh", "Sphere"}, {"color", C(1, 0.9f, 0.5f)}, {"unlit", true},
                                                      {"castShadows", false}}));
  flash["components"].push_back(Comp("Effect", {{"duration", 0.1f}, {"startScale", 1}, {"endScale", 2}, {"startColor", C(1, 0.9f, 0.5f, 1)},
                                                {"endColor", C(1, 0.5f, 0.1f, 0)}}));
  Add(root, flash);
  Add(root, Burst("Smoke", 16, 1.5f, 3, 0.8f, 2.5f, C(0.85f, 0.85f, 0.82f, 0.7f), C(0.9f, 0.9f, 0.9f, 0), 0, 0.8f, "cone"));
  return Prefab(root);
}

// The level shell's bomb, which an explosive barrel's blast also uses.
Json LevelBomb() {
  return Comp("Bomb", {{"_buildingLayer", 640}, {"_detectRadius", 4}, {"_explosionForce", 5000},
              {"_explosionRadius", 7}, {"_damage", 999999},
              {"_sound", {{"Clip", "ExplosionSound"}, {"Volume", 1}}},
              // Beyond 45 m the blast is heard from far off, darker; its distance makes it quieter.
              {"_farSound", {{"Clip", "ExplosionFarSound"}, {"Volume", 1.0f}}},
              {"_farDistance", 45}, {"_hapticDistance", 20}});
}

// The blast of an explosive barrel: the level shell's bomb on its own.
std::string BarrelBlast() {
  Json root = Obj("BarrelBlast");
  root["components"].push_back(LevelBomb());
  return Prefab(root);
}

std::string Shell() {
  Links links;
  Json root = Obj("LevelShell", Vector3(0.0f), Vector3(0.0f), Vector3(0.32f));
  links.Name(root, "LevelShell");
  root["layer"] = 10;
  Shape(root, MB::Lathe({{0, -1.0f}, {0.45f, -0.9f}, {0.5f, -0.6f}, {0.5f, 0.2f}, {0.35f, 0.7f}, {0, 1.0f}}, 10),
        C(0.16f, 0.17f, 0.19f));
  // The shell's nose along +z.
  root["components"][0]["fields"]["vertices"] = [&] {
    Json v = root["components"][0]["fields"]["vertices"];
    for (Json& p : v) p = Json::array({p[0], -p[2].get<double>(), p[1]});
    return v;
  }();
  root["components"].push_back(Comp("SphereCollider", {{"radius", 0.5f}}));
  root["components"].push_back(Comp("Rigidbody", {{"mass", 1}, {"angularDrag", 0}, {"continuousCollision", true}}));
  root["components"].push_back(LevelBomb());
  root["components"].push_back(Comp("Projectile", {{"Rigidbody", Links::To("LevelShell")},
                                                   {"_bomb", Links::To("LevelShell")},
                                                   {"_explosionTemplate", "Explosion"}}));
  Add(root, Burst("Trail", 1, 0.1f, 0, 0.1f, 0.1f, C(1, 1, 1, 0), C(1, 1, 1, 0), 0, 0));
  Json& trail = root["children"][0]["components"][0]["fields"];
  trail["looping"] = true;
  trail["rate"] = 40;
  trail["bursts"] = Json::array();
  trail["maxParticles"] = 60;
  trail["lifetimeMin"] = 0.4f;
  trail["lifetimeMax"] = 0.6f;
  trail["sizeMin"] = 0.25f;
  trail["sizeMax"] = 0.35f;
  trail["endSize"] = 3;
  trail["startColor"] = C(0.9f, 0.9f, 0.88f, 0.55f);
  trail["removeWhenDone"] = false;
  return Prefab(root, links);
}

}  // namespace

ModelFiles BarrelModels() {
  return {
      {"prefabs/RadiusIncreaser.json", RadiusIncreaser()},
      {"prefabs/BarrelBlast.json", BarrelBlast()},
  };
}

ModelFiles ShellModels() {
  return {
      {"prefabs/LevelShell.json", Shell()},
      {"prefabs/Explosion.json", Explosion()},
      {"prefabs/MuzzleFlash.json", MuzzleFlash()},
      {"prefabs/DustPuff.json", DustPuff()},
      {"assets/DustPuffs.json", DustPuffs()},
  };
}

}  // namespace author::models
