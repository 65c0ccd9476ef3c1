// SPDX-License-Identifier: GPL-3.0-or-later
// Whole camshafts: the shaft file (each lobe's position along the shaft, index angle and job), the
// one program that grinds every lobe phased on the shaft, and the phasing read back from it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Units.h"
#include "listing/Job.h"
#include "listing/ProgramOptions.h"

namespace lw {

// One lobe as its row of the shaft file gives it.
struct ShaftLobe {
  std::size_t Row = 0;   // the shaft file's line, counted from 1 (its header is row 1)
  std::string Position;  // along the shaft in the job's unit, with a full stop ("1.25")
  double Index = 0;      // degrees from the shaft's zero, from 0 to less than 360
  std::string JobName;   // the job file as the row names it
  std::size_t Job = 0;   // which of the shaft's distinct jobs
};

// A shaft file read: its lobes in the file's order and its distinct job files.
struct Shaft {
  std::vector<ShaftLobe> Lobes;
  std::vector<std::string> Jobs;  // each job file's path once, relative paths taken from the
                                  // shaft file's folder, in the order first named
};

// "Row <n> of the shaft file '<path>'": how a message names a row of the shaft file.
std::string ShaftRowName(const std::string& path, std::size_t row);

// "<ShaftRowName of its first lobe>, job '<name as the row gives it>'": how a message names the
// shaft's job `job` (one of Jobs). Never throws for a job of the shaft.
std::string ShaftJobName(const std::string& path, const Shaft& shaft, std::size_t job);

// The shaft file at `path` from its lines (as ReadJobLines decodes them): a header row, then one
// row per lobe of its position, its index angle in degrees and its job file (a station or design
// job), apart by tabs; blank lines are skipped. Numbers in the process-wide separator. Throws
// EJobRefused naming the row (ShaftRowName) for a row without three fields, a position or index
// that is not a number, a position of 100000 or more either way, an index below 0 or of 360 or
// more, a second lobe at a position, a job file that does not exist or is no regular file; and
// naming the file when it has no lobe row.
Shaft ReadShaft(const std::vector<std::string>& lines, const std::string& path);

// One distinct job's turn, as the request made it: its grinder listing (the process-wide
// separator), its program options (the contact path of its own turn for a surface speed) and the
// largest height of its wheel's centre, inches.
struct JobTurn {
  std::vector<std::string> Grinder;
  ProgramOptions Options;
  double MaxHeight = 0;
};

// One distinct job of a shaft as its request ran, and its turn for the program.
struct ShaftJob {
  RequestResult Made;
  JobTurn Turn;
};

// Each distinct job of `shaft` (read from `path`) in order: its request from `requestOf(job)`, its
// unit (the request's settings') checked against the first job's, the request run (lw::Run), and
// its turn made at `optionsIn(unit)`, the program options in the jobs' unit (with the contact path
// of its own turn for a surface speed). Throws EJobRefused naming the job (ShaftJobName, then ": ")
// for what `requestOf`, lw::Run and `optionsIn` refuse (EJobRefused, ELiftTableError), a job in
// another unit than the first's and a job whose wheel differs from the first's; what else they
// throw passes through.
std::vector<ShaftJob> RunShaftJobs(const std::string& path, const Shaft& shaft,
                                   const std::function<Request(std::size_t job)>& requestOf,
                                   const std::function<ProgramOptions(LengthUnit)>& optionsIn);

// The program that grinds every lobe of the shaft in its order, every number with a full stop:
// a header naming the lobes, "G20 G90 G94" (G21 for millimetres) and the blending of the finest
// job; each distinct job's turns (its passes and timing, as Rs274Program writes them) once, as
// subroutine o<100·(job + 2)> taking #1, the rotation its first turn's first word is moved by, and
// #2, the amount its Y words are moved by so that every lobe shares the Y0 of the highest nose.
// Then the lift of Y alone to the clearance and, for each lobe: the traverse "G0 X<position>", the
// rotation at rapid forward only to the lobe's start, where its nose (NoseOf) passes the wheel at
// its index angle (rounded to the finest rotation decimals), the call, the lift to the clearance;
// "M2". The first lobe's start is the first whole number of turns at or past where the rotation
// stands (TurnStart, as #<shaft>), every later start the first at or past the end of the lobe
// before. Throws EJobRefused naming the row of the first lobe whose job turns another rotation
// word than the first lobe's, and as ReadListingBlocks and TurnLines do.
std::string CamshaftProgram(const std::string& shaftPath, const Shaft& shaft,
                            const std::vector<JobTurn>& turns, LengthUnit unit);

// Where a turn's nose passes the wheel: the rotation (in its words' units) of the middle of the
// longest run of consecutive lines of its highest Y (the first such run on a tie; a run through
// the turn's last line into its first, a full turn apart, counted as one). `rotations` and `ys`
// are the lines' values, at least one. Never throws.
double NoseOf(const std::vector<double>& rotations, const std::vector<double>& ys, double turn);

// One lobe as its program grinds it, read back from the program's words.
struct LobePhase {
  double Position = 0;     // its traverse word X
  double Nose = 0;         // the rotation word at which its nose passes the wheel in its first
                           // turn, #<shaft> taken as 0
  double NoseDegrees = 0;  // that as an angle from the shaft's zero, from 0 to less than 360
  int Places = 0;          // the rotation words' decimals in the program
};

// The lobes of a program CamshaftProgram wrote, in the order it grinds them, read from its text
// alone: each call's rotation and the X before it, each subroutine's lines and their nose
// (NoseOf). Throws std::invalid_argument naming the line when the text is not such a program.
std::vector<LobePhase> ReadPhasing(const std::string& program);

}  // namespace lw
