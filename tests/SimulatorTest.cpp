// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's programs run on LinuxCNC's simulated grinder (its trajectory planner, headless,
// the non-realtime build): each runs to its end without a controller error, and its time from
// the first motion to the end is measured against what the program claims.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "tests/TestPaths.h"

namespace {

constexpr const char* Controller = "/usr/bin/linuxcnc";

// Why the simulator cannot run here, or "" when it can.
std::string Missing() {
  if (std::ifstream(Controller).fail()) {
    return std::string(Controller) + " is not installed (Debian package linuxcnc-uspace)";
  }
  if (lw::test::CommandOutput("/usr/bin/python3 -c 'import linuxcnc' 2>&1; echo $?").find('0') !=
      0) {
    return "/usr/bin/python3 cannot import the linuxcnc module (Debian package linuxcnc-uspace)";
  }
  return "";
}

// The grinder of the test: Y 60 in/min and 5 in/s², the work head 60 rpm and 360 deg/s², as Z
// scaled 0.2 in a turn or as A in degrees. Y is homed to `homeY` inches, the clearance, so that
// the program's lift takes no time.
std::string Machine(char axis, double homeY, const std::string& dir) {
  const bool a = axis == 'A';
  std::ostringstream ini;
  ini << "[EMC]\nVERSION = 1.1\n[DISPLAY]\nDISPLAY = " << lw::test::SourceDir()
      << "/tests/sim/drive.py\nINTRO_GRAPHIC =\nINTRO_TIME = 0\n[TASK]\nTASK = "
         "milltask\nCYCLE_TIME = 0.001\n"
      << "[RS274NGC]\nPARAMETER_FILE = " << dir << "/sim.var\n"
      << "[EMCIO]\nEMCIO = io\nCYCLE_TIME = 0.100\nTOOL_TABLE = " << dir << "/sim.tbl\n"
      << "[EMCMOT]\nEMCMOT = motmod\nSERVO_PERIOD = 1000000\n"
      << "[HAL]\nHALFILE = LIB:basic_sim.tcl\nHALFILE = " << lw::test::SourceDir()
      << "/tests/sim/clock.hal\n"
      << "[TRAJ]\nCOORDINATES = Y" << axis << "\nLINEAR_UNITS = inch\nANGULAR_UNITS = degree\n"
      << "MAX_LINEAR_VELOCITY = 1000\nMAX_LINEAR_ACCELERATION = 1000\n"
      << "MAX_ANGULAR_VELOCITY = 100000\nMAX_ANGULAR_ACCELERATION = 100000\n"
      << "[KINS]\nJOINTS = 2\nKINEMATICS = trivkins coordinates=Y" << axis << "\n";
  const std::string rotationSpeed = a ? "360" : "0.2";  // a turn a second
  const std::string rotationAcceleration = a ? "360" : "0.2";
  ini << "[AXIS_Y]\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 5\nMIN_LIMIT = -100\nMAX_LIMIT = 100\n"
      << "[AXIS_" << axis << "]\nMAX_VELOCITY = " << rotationSpeed
      << "\nMAX_ACCELERATION = " << rotationAcceleration << "\nMIN_LIMIT = -1e9\nMAX_LIMIT = 1e9\n"
      << "[JOINT_0]\nTYPE = LINEAR\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 5\nMIN_LIMIT = -100\n"
      << "MAX_LIMIT = 100\nHOME = " << homeY << "\nHOME_SEQUENCE = 0\n"
      << "[JOINT_1]\nTYPE = " << (a ? "ANGULAR" : "LINEAR") << "\nMAX_VELOCITY = " << rotationSpeed
      << "\nMAX_ACCELERATION = " << rotationAcceleration
      << "\nMIN_LIMIT = -1e9\nMAX_LIMIT = 1e9\nHOME_SEQUENCE = 0\n";
  return ini.str();
}

struct Measured {
  bool Ran = false;
  std::string Errors;  // the controller's, one a line
  double Seconds = 0;
};

struct Session {
  std::vector<Measured> Programs;  // in the order run
  std::string Output;
  bool Busy = false;  // another LinuxCNC was running
};

// Runs the programs one after the other in one start of the simulated machine (its start takes
// longer than most programs). One simulator runs at a time on a computer: the runs wait for each
// other, and for one another user has started.
Session Simulate(const std::string& name, const std::vector<std::string>& programs, char axis,
                 double homeY) {
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "sim" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "home");
  std::ofstream(dir / "sim.ini") << Machine(axis, homeY, dir.string());
  std::ofstream(dir / "sim.tbl") << "";
  Session session;
  std::string user;
  if (geteuid() == 0) {
    // The non-realtime build refuses to run as root without a user to fall back to.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
      session.Output = "no user 'nobody' to run the simulator as";
      return session;
    }
    user = "RTAPI_UID=" + std::to_string(nobody->pw_uid) + " ";
    std::filesystem::permissions(dir / "home", std::filesystem::perms::all);
  }
  std::string list;
  for (const std::string& program : programs) list += (list.empty() ? "" : ":") + program;
  const std::string command =
      "cd '" + dir.string() +
      "' && flock -w 1800 /tmp/lobewright-simulator.lock sh -c '"
      "for i in $(seq 600); do [ -e /tmp/linuxcnc.lock ] || break; sleep 1; done; "
      "[ -e /tmp/linuxcnc.lock ] && { echo \"busy\"; exit 0; }; "
      "HOME=\"" +
      (dir / "home").string() + "\" " + user + "LW_PROGRAM=\"" + list +
      "\" DISPLAY= linuxcnc -r sim.ini' 2>&1";
  session.Output = lw::test::CommandOutput(command);
  session.Busy = session.Output.rfind("busy", 0) == 0;
  std::istringstream lines(session.Output);
  const std::regex seconds(R"(^seconds ([0-9.]+)$)");
  Measured current;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.rfind("error ", 0) == 0) current.Errors += line.substr(6) + "\n";
    if (std::regex_match(line, m, seconds)) {
      current.Ran = true;
      current.Seconds = std::stod(m[1].str());
      session.Programs.push_back(current);
      current = Measured{};
    }
  }
  session.Programs.resize(programs.size());
  return session;
}

// Saves the companion's program; "" when it refused.
std::string SaveProgram(const std::string& name, const std::string& arguments) {
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "sim";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".ngc")).string();
  const std::string save = std::string("cd '") + lw::test::SourceDir() + "' && LC_ALL=C '" +
                           lw::test::CliPath() + "' " + arguments + " --output '" + path + "'";
  return std::system(save.c_str()) == 0 ? path : "";
}

// The program's whole time as it claims it: program_s of --limits.
double Claimed(const std::string& arguments) {
  const std::string limits =
      lw::test::CommandOutput(std::string("cd '") + lw::test::SourceDir() + "' && LC_ALL=C '" +
                              lw::test::CliPath() + "' " + arguments + " --limits");
  std::smatch m;
  const std::regex program(R"("program_s": ([0-9.]+))");
  return std::regex_search(limits, m, program) ? std::stod(m[1].str()) : 0;
}

// engine-lobe as a job in millimetres: its distances and wheel times 25.4 and a Units row.
std::string MetricEngineLobe() {
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "sim";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "engine-lobe-mm.lobe").string();
  std::ifstream inches(lw::test::SourceDir() + "/examples/engine-lobe.lobe");
  std::ofstream job(path);
  job.precision(10);
  for (std::string line; std::getline(inches, line);) {
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    if (name == "Scale down factor") {
      job << line << '\n';
    } else {
      job << name << '\t' << std::stod(line.substr(tab + 1)) * 25.4 << '\n';
    }
  }
  job << "Units\tmm\n";
  return path;
}

class Simulator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = Missing(); !why.empty()) GTEST_SKIP() << why;
  }
};

const std::string Limits =
    " --max-rot-speed 21600 --max-rot-accel 360 --max-y-speed 60 --max-y-accel 5";
const std::string MetricLimits =
    " --max-rot-speed 21600 --max-rot-accel 360 --max-y-speed 1524 --max-y-accel 127";
const std::string Radii = "--radii examples/lobe-radii.txt --wheel 5.5 --scale 1";

TEST_F(Simulator, RunsEveryProgramToItsEndAndMeasuresItsTime) {
  struct Case {
    const char* name;
    std::string arguments;  // the program's, after --program rs274
    char axis;              // the programs of one axis run in one start of the machine
  };
  // A turn in 20 s keeps the slow programs' point (the planner keeps a slow turn's time) in a
  // third of a minute's run; the metric job's clearance is the inch jobs' 0.1 in, so that it
  // runs with them.
  const Case cases[] = {
      {"slow-turn", "examples/engine-lobe.lobe --rev-time 20" + Limits, 'Z'},
      {"metric",
       "'" + MetricEngineLobe() + "' --feed 254 --rev-time 20 --clearance 2.54" + MetricLimits,
       'Z'},
      {"radius-design", Radii + " --rev-time 5" + Limits, 'Z'},
      {"engine-lobe-fast", "examples/engine-lobe.lobe --rev-time 5" + Limits, 'Z'},
      {"no-chord-ripple", "examples/engine-lobe.lobe --rev-time 5 --no-chord-ripple" + Limits, 'Z'},
      {"plain", "examples/engine-lobe.lobe" + Limits, 'Z'},
      {"surface-speed", Radii + " --surface-speed 60" + Limits, 'Z'},
      {"radius-design-a", Radii + " --axis a --rev-time 8" + Limits, 'A'},
  };
  for (const char axis : {'Z', 'A'}) {
    std::vector<const Case*> run;
    std::vector<std::string> programs;
    std::vector<double> claims;
    for (const Case& c : cases) {
      if (c.axis != axis) continue;
      const std::string arguments = "--program rs274 " + c.arguments;
      const std::string program = SaveProgram(c.name, arguments);
      ASSERT_FALSE(program.empty()) << arguments;
      run.push_back(&c);
      programs.push_back(program);
      claims.push_back(Claimed(arguments));
    }
    const Session session = Simulate(std::string("axis-") + axis, programs, axis, 0.1);
    if (session.Busy) GTEST_SKIP() << "another LinuxCNC is running";
    for (std::size_t k = 0; k < run.size(); ++k) {
      const char* name = run[k]->name;
      SCOPED_TRACE(name);
      const Measured& measured = session.Programs[k];
      const double claimed = claims[k];
      ASSERT_TRUE(measured.Ran) << session.Output.substr(0, 3000);
      EXPECT_EQ(measured.Errors, "") << session.Output.substr(0, 3000);
      std::printf("%-20s claimed %9.3f s, ran %9.3f s, ratio %.3f\n", name, claimed,
                  measured.Seconds, claimed > 0 ? measured.Seconds / claimed : 0.0);
      RecordProperty(std::string(name) + "_ran_s", std::to_string(measured.Seconds));
      RecordProperty(std::string(name) + "_claimed_s", std::to_string(claimed));
      // Every program, the plain one at its own feed, runs within 3 % of its claim.
      EXPECT_NEAR(measured.Seconds, claimed, claimed * 0.03);
    }
  }
}

}  // namespace
