// SPDX-License-Identifier: GPL-3.0-or-later
// Followers as data: one entry per kind of follower, with its name, its parameter, how far it
// reaches and where it touches the cam, and whether it can fall short of its table. The lift
// tables, the kinematics, the reader of follower names and the lift-table dialog all work from the
// entries, so that a new follower is a new entry.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace lw {

// The key of an entry in FollowerRules(), in the table's order.
enum class FollowerKind { Knife, Roller, Flat };

struct Follower {
  FollowerKind Kind = FollowerKind::Knife;
  double RollerRadius = 0;  // the entry's parameter, in inches (a roller's radius); else 0
};

// What a follower's name carries after a colon.
enum class FollowerParameter { None, Radius };

// One kind of follower: a radial translating follower that moves along its own ray, its reference
// (tip, roller centre less the roller's radius, or face) at base circle plus lift from the centre.
// The rules take the cam's base circle radius `base` and the follower's parameter, and work in the
// frame of the follower's own ray (cosine and sine of the angle from it).
struct FollowerRule {
  FollowerKind Kind;
  std::string_view Name;           // as job files and the companion write it: "roller"
  std::string_view Caption;        // in the lift-table dialog's list of followers
  FollowerParameter Parameter;     // None, or written after the name and a colon: "roller:0.35"
  std::string_view ParameterName;  // the parameter in messages: "roller radius"
  std::string_view ParameterWord;  // the parameter in the message of an unknown name: "RADIUS"
  FollowerKind ZeroActsAs;         // the follower it is with a parameter of 0 (else itself)
  // Whether the cam envelops it; if not, it touches the cam at its own lift only (a point), the
  // cam's radius on its ray is base plus lift, it always follows its table, and the rules below
  // are not given.
  bool Envelops;
  std::string_view Noun;  // in the warning of rows it cannot follow: "flat face"
  // The distance from the centre at which the follower standing `lift` out meets the ray whose
  // angle from its own has this sine and cosine; Miss where it never does.
  double (*Meets)(double base, double lift, double parameter, double sine, double cosine);
  // The angle (radians, up to HalfPi) within which a follower standing away from a ray can meet it
  // first, for a table whose least lift is `lowestLift` and whose lift on the ray is `liftHere`.
  double (*Reach)(double base, double parameter, double lowestLift, double liftHere);
  // The lift the follower gets when lowered onto the cam point `r` out along the ray at an angle
  // from its own whose sine and cosine are given (cosine > 0); -Miss when it cannot rest on it.
  double (*Rests)(double base, double parameter, double sine, double cosine, double r);
  // The point where the follower of the middle row touches a smooth cam, from three neighbouring
  // rows (station angles in radians, lifts); the origin when the rows give no direction.
  ProfilePoint (*Contact)(double base, double parameter, const double (&angles)[3],
                          const double (&lifts)[3]);
  // The follower's distance from the centre when it rests on `surface` (points in increasing
  // station angle) at station angle `degrees`: tip, roller centre or face; NaN when no point lies
  // under it. For every entry, the knife's included.
  double (*Distance)(const std::vector<ProfilePoint>& surface, double parameter, double degrees);
  // How far Distance stands beyond base circle plus lift: the roller's radius, else 0.
  double (*Lead)(double parameter);
};

// Every follower, in the order of FollowerKind.
std::span<const FollowerRule> FollowerRules();
// The entry of `kind`.
const FollowerRule& RuleOf(FollowerKind kind);

// A follower's name with its parameter's text as written: "knife", "roller:0.35" (the text is
// left out for a follower without a parameter).
std::string FollowerText(FollowerKind kind, std::string_view parameterText);
// The names a follower may be given, as the refusal of another lists them: "knife,
// roller:RADIUS or flat".
std::string FollowerNames();

}  // namespace lw
