// Whole runs a careless or hostile user can start: outputs that lead to the
// input file, input far beyond the longest line, memory that runs out, gas
// data and node values that would give a report of NaN and infinities or of
// a state without physical meaning. Each ends in a defined way, with its
// status, and the input file unchanged.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bfile_builder.h"
#include "program_run.h"

namespace fs = std::filesystem;
using kovral_test::bfile_answers;
using kovral_test::GasFields;
using kovral_test::Node;
using kovral_test::RunFolder;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizers' own memory hides the program's
#else
constexpr bool kSanitized = false;
#endif

const std::vector<Node> kNodes = {{0, 0, 0, 100, 5, 0, 1.0e5f, 300, 1e-3f, 5},
                                  {0, 1, 0, 110, 0, 3, 1.01e5f, 305, 1e-3f, 6},
                                  {0, 0, 1, 90, 0, 0, 0.99e5f, 295, 2e-3f, 4},
                                  {0, 1, 1, 105, 2, 1, 1.0e5f, 302, 1e-3f, 5}};
const std::vector<std::vector<int>> kTriangles = {{1, 2, 3}, {2, 4, 3}};

std::string bfile(bool turbulence = false, const GasFields& gas = {}, const std::vector<Node>& nodes = kNodes) {
  return kovral_test::triangle_bfile(nodes, kTriangles, turbulence, gas);
}

// ---------------------------------------------------------------------------
// Outputs that are the input file, or another output of the run

struct LinkCase {
  const char* name;
  bool hard;            // a hard link, else a symbolic one
  const char* link;     // the output name that is a link
  const char* target;   // what it leads to
  std::string answers;  // a run from caseB.plt, or from caseD.dat
  int IKZM;
  const char* words;  // nullptr: written through, status 0
};

std::vector<LinkCase> link_cases() {
  const std::string from_b = bfile_answers(0, "caseB.plt", 2, 0);
  const std::string from_b_kzm = bfile_answers(0, "caseB.plt", 2, 1);
  const std::string from_d = "1\n0\ncaseD.dat\n\n";
  return {
      {"DFileLinkedToTheBFile", false, "caseD.dat", "caseB.plt", from_b, 0, "it is the input file of this run"},
      {"DFileHardLinkOfTheBFile", true, "caseD.dat", "caseB.plt", from_b, 0, "it is the input file of this run"},
      {"EFileLinkedToTheDFileOnADStart", false, "caseE.dat", "caseD.dat", from_d, 0,
       "it is the input file of this run"},
      {"EFileLinkedToTheCFile", false, "caseE.dat", "caseC.plt", from_b_kzm, 1,
       "it is another output file of this run"},
      {"EFileLinkedToAnotherFile", false, "caseE.dat", "other.txt", from_b, 0, nullptr},
  };
}

TEST(OutputIdentity, NoOutputReplacesTheInputOrAnotherOutput) {
  for (const LinkCase& c : link_cases()) {
    RunFolder folder;
    const std::string input = bfile(c.IKZM == 1);
    folder.write("caseB.plt", input);
    if (c.answers[0] == '1') {
      ASSERT_EQ(folder.run(bfile_answers(0, "caseB.plt", 2, 0)).status, 0);
      fs::remove(folder.path() / "caseE.dat");
    }
    const std::string target_before = folder.has(c.target) ? folder.read(c.target) : "";
    if (std::string(c.target) == "other.txt") folder.write("other.txt", "old text\n");
    if (c.hard) {
      fs::create_hard_link(folder.path() / c.target, folder.path() / c.link);
    } else {
      fs::create_symlink(c.target, folder.path() / c.link);
    }
    const auto run = folder.run(c.answers);
    if (c.words == nullptr) {
      EXPECT_EQ(run.status, 0) << c.name << run.err;
      EXPECT_EQ(folder.read("other.txt")
                    .rfind(" Bilanzgerechte Fl\xE4"
                           "chenmittelwerte\r\n",
                           0),
                0u)
          << c.name;
      continue;
    }
    EXPECT_EQ(run.status, 9) << c.name << run.err;
    const std::string unit = std::string(c.link) == "caseD.dat" ? "12" : "14";
    EXPECT_NE(run.err.find("output file cannot be opened (9), unit " + unit + ", file " + c.link + "\r\n  " + c.words),
              std::string::npos)
        << c.name << ": " << run.err;
    if (std::string(c.target) == "caseC.plt") {
      EXPECT_EQ(folder.read("caseC.plt").substr(0, 7), "TITLE =") << c.name;
    } else {
      EXPECT_EQ(folder.read(c.target), target_before) << c.name;
    }
    EXPECT_EQ(folder.read(c.answers[0] == '1' ? "caseD.dat" : "caseB.plt"), c.answers[0] == '1' ? target_before : input)
        << c.name;
  }
}

// An output name that leads to the file behind standard input, output or
// error: that file is the run's too, and is refused like the input. A pipe
// behind a stream is no file to protect: the output goes into it.
struct StreamCase {
  const char* name;
  const char* device;   // what caseE.dat leads to
  const char* command;  // how the program is started in the folder
  const char* words;    // nullptr: written through, status 0
};

std::vector<StreamCase> stream_cases() {
  return {
      {"StandardInput", "/dev/stdin", "<answers.txt >console.txt 2>errors.txt", "it is the standard input of this run"},
      {"StandardOutput", "/dev/stdout", "<answers.txt >console.txt 2>errors.txt",
       "it is the standard output of this run"},
      {"StandardError", "/dev/stderr", "<answers.txt >console.txt 2>errors.txt",
       "it is the standard error of this run"},
      {"StandardOutputAPipe", "/dev/stdout", "<answers.txt 2>errors.txt | cat >console.txt", nullptr},
  };
}

TEST(OutputIdentity, NoOutputReplacesTheFilesBehindTheConsole) {
  for (const StreamCase& c : stream_cases()) {
    RunFolder folder;
    const std::string answers = bfile_answers(0, "caseB.plt", 2, 0);
    folder.write("caseB.plt", bfile());
    folder.write("answers.txt", answers);
    fs::create_symlink(c.device, folder.path() / "caseE.dat");
    const std::string command =
        "cd '" + folder.path().string() + "' && set -o pipefail && '" + KOVRAL_BINARY + "' " + c.command;
    const int raw = std::system(("bash -c \"" + command + "\"").c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string console = folder.read("console.txt");
    const std::string errors = folder.read("errors.txt");
    EXPECT_EQ(console.rfind(" Programm KOVRAL\r\n", 0), 0u) << c.name;
    EXPECT_EQ(folder.read("answers.txt"), answers) << c.name;
    if (c.words == nullptr) {
      EXPECT_EQ(status, 0) << c.name << errors;
      EXPECT_NE(console.find(" Bilanzgerechte Fl\xE4"
                             "chenmittelwerte\r\n"),
                std::string::npos)
          << c.name;
      continue;
    }
    EXPECT_EQ(status, 9) << c.name << errors;
    EXPECT_EQ(errors,
              std::string("kovral: output file cannot be opened (9), unit 14, file caseE.dat\r\n  ") + c.words + "\r\n")
        << c.name;
    EXPECT_EQ(console.find("chenmittelwerte"), std::string::npos) << c.name;
  }
}

// An output that cannot be opened is failure 9 with the reason on its second
// line. A FIFO that no program reads is refused at once, not waited for.
TEST(OutputIdentity, OutputThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& e_file);  // what caseE.dat is made
    const char* words;
  };
  const Case cases[] = {
      {"Folder", [](const fs::path& e) { fs::create_directory(e); }, "it is a folder"},
      {"LoopOfLinks", [](const fs::path& e) { fs::create_symlink("caseE.dat", e); },
       "too many levels of symbolic links"},
      {"LinkIntoAMissingFolder", [](const fs::path& e) { fs::create_symlink("missing/caseE.dat", e); },
       "a folder on its path does not exist"},
      {"FifoWithoutReader", [](const fs::path& e) { ASSERT_EQ(mkfifo(e.c_str(), 0666), 0); },
       "it is a FIFO that no program reads"},
      {"NoPermission",
       [](const fs::path& e) {
         kovral_test::write_bytes(e, "old\n");
         fs::permissions(e, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "permission denied"},
  };
  for (const Case& c : cases) {
    // Root may write a file without write permission.
    if (std::string(c.words) == "permission denied" && geteuid() == 0) continue;
    RunFolder folder;
    folder.write("caseB.plt", bfile());
    folder.write("answers.txt", bfile_answers(0, "caseB.plt", 2, 0));
    c.make(folder / "caseE.dat");
    const std::string command = "cd '" + folder.path().string() + "' && timeout 20 '" + KOVRAL_BINARY +
                                "' <answers.txt >console.txt 2>errors.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 9) << c.name;
    EXPECT_EQ(folder.read("errors.txt"),
              std::string("kovral: output file cannot be opened (9), unit 14, file caseE.dat\r\n  ") + c.words + "\r\n")
        << c.name;
    EXPECT_EQ(folder.read("caseB.plt"), bfile()) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Standard streams that are closed or cannot be written

// Runs the program in the folder through bash with `redirections` (answers
// in answers.txt); its exit status.
int run_redirected(const RunFolder& folder, const std::string& redirections) {
  const std::string command = "cd '" + folder.path().string() + "' && '" + KOVRAL_BINARY + "' " + redirections;
  const int raw = std::system(("bash -c \"" + command + "\"").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A gas whose cp falls to zero at 600 K: the mixed-out temperature cannot be
// found, and TFUN stops the run after the D file with its stop text.
std::string tfun_bfile() {
  GasFields gas;
  gas.CPPOL = {"2.0000000E+03", "-3.3333333E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00"};
  gas.REF = {"1.0132500E+05", "2.8815000E+02", "0.0000000E+00", "0.0000000E+00"};
  const std::vector<Node> nodes = {{0, 0, 0, 100, 0, 0, 1e5f, 599.9f},
                                   {0, 1, 0, 100, 0, 0, 1e5f, 599.9f},
                                   {0, 1, 1, 200, 0, 0, 1e5f, 599.9f},
                                   {0, 0, 1, 200, 0, 0, 1e5f, 599.9f}};
  return kovral_test::triangle_bfile(nodes, {{1, 2, 3}, {3, 4, 1}}, false, gas);
}

// A standard stream closed at the start takes no file's place: the console
// lines and stop texts do not land in the D, C or E file, and every file is
// that of a run with the streams open.
TEST(StandardStreams, AClosedStreamLeavesTheFilesAsTheyAre) {
  const struct {
    const char* name;
    std::string bfile;
    int IKZM;
    int status;
  } cases[] = {{"WholeRun", bfile(true), 1, 0}, {"TfunStopAfterTheDFile", tfun_bfile(), 0, 1}};
  const char* closings[] = {">&- 2>errors.txt", "2>&- >console.txt", "<&- >&- 2>&-"};
  for (const auto& c : cases) {
    RunFolder normal;
    normal.write("caseB.plt", c.bfile);
    normal.write("answers.txt", bfile_answers(0, "caseB.plt", 2, c.IKZM));
    ASSERT_EQ(run_redirected(normal, "<answers.txt >console.txt 2>errors.txt"), c.status) << c.name;
    for (const char* closing : closings) {
      RunFolder folder;
      folder.write("caseB.plt", c.bfile);
      folder.write("answers.txt", bfile_answers(0, "caseB.plt", 2, c.IKZM));
      // With standard input closed too, the dialogue ends at its first read.
      const bool no_answers = closing[0] == '<';
      EXPECT_EQ(run_redirected(folder, std::string("<answers.txt ") + closing), no_answers ? 24 : c.status)
          << c.name << " " << closing;
      for (const char* name : {"caseC.plt", "caseD.dat", "caseE.dat"}) {
        const bool written = normal.has(name) && !no_answers;
        ASSERT_EQ(folder.has(name), written) << c.name << " " << closing << " " << name;
        if (written) {
          EXPECT_EQ(folder.read(name), normal.read(name)) << c.name << " " << closing << " " << name;
        }
      }
    }
  }
}

// Standard output that cannot be written ends the run like a file's line
// that cannot be written: failure 38 of the console's unit, at its first
// flush (the banner, before the first answer is read), so no file is made.
TEST(StandardStreams, AConsoleThatCannotBeWrittenIsFailure38) {
  RunFolder folder;
  folder.write("caseB.plt", bfile());
  folder.write("answers.txt", bfile_answers(0, "caseB.plt", 2, 0));
  EXPECT_EQ(run_redirected(folder, "<answers.txt >/dev/full 2>errors.txt"), 38);
  EXPECT_EQ(folder.read("errors.txt"), "kovral: output line cannot be written (38), unit 6, console output\r\n");
  EXPECT_FALSE(folder.has("caseD.dat"));
}

// ---------------------------------------------------------------------------
// Bounded memory

struct MeasuredRun {
  int status = -1;
  long peak_kib = 0;  // largest resident size of the program
  std::string out, err;
};

// Runs the program in `dir` with `stdin_path` as standard input (and, when
// `kib` is set, that much address space at most), as one child process whose
// peak resident size is taken from its resource usage.
MeasuredRun run_measured(const fs::path& dir, const fs::path& stdin_path, long kib = 0) {
  std::string command = "cd '" + dir.string() + "' && ";
  if (kib > 0) command += "ulimit -v " + std::to_string(kib) + " && ";
  command += "exec '" + std::string(KOVRAL_BINARY) + "' <'" + stdin_path.string() + "' >.stdout 2>.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  rusage usage{};
  wait4(pid, &raw, 0, &usage);
  MeasuredRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.peak_kib = usage.ru_maxrss;
  run.out = kovral_test::read_bytes(dir / ".stdout");
  run.err = kovral_test::read_bytes(dir / ".stderr");
  return run;
}

// Writes `count` copies of `piece` after `start`, in pieces of about 1 MiB.
void write_large(const fs::path& path, const std::string& start, const std::string& piece, std::size_t count,
                 const std::string& end = "") {
  std::ofstream out(path, std::ios::binary);
  out << start;
  const std::size_t per_chunk = std::max<std::size_t>(1, (1u << 20) / piece.size());
  std::string chunk;
  for (std::size_t i = 0; i < per_chunk; ++i) chunk += piece;
  for (std::size_t done = 0; done < count; done += per_chunk)
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(per_chunk, count - done) * piece.size()));
  out << end;
}

constexpr long kPeakLimitKib = 64 * 1024;
const char* const kTooLong = "line longer than 16777216 characters";

struct LargeCase {
  const char* name;
  std::string start;  // written first
  std::string piece;  // repeated `count` times
  std::size_t count;
  std::string end;  // written last
  bool console;     // the large text is the console input, else the B file
  int status;
  const char* message;       // the first line of the failure message, or nullptr
  const char* detail_start;  // the detail line
};

std::vector<LargeCase> large_cases() {
  const std::string b = bfile();
  const std::string head = b.substr(0, b.find("ZONE"));
  const std::string zone_and_nodes = b.substr(b.find("ZONE"), b.find("\n 1 2 3") + 1 - b.find("ZONE"));
  return {
      // Nothing after the last record is read: 200 MB of empty lines after it.
      {"EmptyLinesAfterTheLastRecord", b, "\n", 200u << 20, "", false, 0, nullptr, nullptr},
      // One element record of 20 MB: a free-format read (59).
      {"ElementRecordOverTheLimit", head + zone_and_nodes, " ", 20u << 20, "1 2 3\n 2 4 3\n", false, 59,
       "kovral: syntax error in free-format input (59), unit 8, file caseB.plt", "  line 14: "},
      // A heading line of 20 MB: a read by a record layout (64).
      {"HeaderLineOverTheLimit", "T\nV\nX\n", "x", 20u << 20, "\n", false, 64,
       "kovral: input conversion error (64), unit 8, file caseB.plt", "  line 4: "},
      // A console answer of 40 MB without a line end.
      {"ConsoleLineOverTheLimit", "", "0", 40u << 20, "", true, 59,
       "kovral: syntax error in free-format input (59), unit 5, console input", "  line 1: "},
  };
}

TEST(BoundedMemory, LargeInputsEndInBoundedMemory) {
  for (const LargeCase& c : large_cases()) {
    kovral_test::RunFolder dir;
    const fs::path answers = dir / "answers.txt";
    if (c.console) {
      write_large(answers, c.start, c.piece, c.count, c.end);
    } else {
      write_large(dir / "caseB.plt", c.start, c.piece, c.count, c.end);
      kovral_test::write_bytes(answers, bfile_answers(0, "caseB.plt", 2, 0));
    }
    const MeasuredRun run = run_measured(dir.path(), answers);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    if (!kSanitized) {
      EXPECT_LT(run.peak_kib, kPeakLimitKib) << c.name;
    }
    if (c.message != nullptr) {
      const std::vector<std::string> err = kovral_test::crlf_lines(run.err);
      ASSERT_EQ(err.size(), 2u) << c.name << ": " << run.err;
      EXPECT_EQ(err[0], c.message) << c.name;
      EXPECT_EQ(err[1], std::string(c.detail_start) + kTooLong) << c.name;
    }
  }
}

// A run that cannot get the memory it needs ends with one line and status 1,
// never with an abort.
TEST(BoundedMemory, MemoryThatRunsOutEndsTheRunWithAMessage) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  kovral_test::RunFolder dir;
  kovral_test::write_bytes(dir / "stop.txt", "2\n");
  // The least address space in which the program starts on this machine.
  long base = 0;
  for (long kib = 12 * 1024; kib <= 256 * 1024; kib += 2 * 1024) {
    if (run_measured(dir.path(), dir / "stop.txt", kib).err == "IQUE\r\n") {
      base = kib;
      break;
    }
  }
  ASSERT_GT(base, 0);
  // An answer line of 14 MB needs more than 8 MB on top of that.
  write_large(dir / "long.txt", "", "1", 14u << 20, "\n");
  const MeasuredRun run = run_measured(dir.path(), dir / "long.txt", base + 8 * 1024);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "kovral: not enough memory\r\n");
}

// A file-size limit ends the run like a full disk: failure 38 and its
// message, not a signal.
TEST(BoundedOutput, FileSizeLimitEndsTheRunWithFailure38) {
  RunFolder folder;
  folder.write("caseB.plt", bfile(true));
  folder.write("answers.txt", bfile_answers(0, "caseB.plt", 2, 1));
  constexpr rlim_t kLimit = 1200;  // more than the console output, less than the plot file
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit limit{kLimit, kLimit};
    if (chdir(folder.path().c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    if (!freopen("answers.txt", "r", stdin) || !freopen("console.txt", "w", stdout) ||
        !freopen("errors.txt", "w", stderr))
      _exit(127);
    execl(KOVRAL_BINARY, KOVRAL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
  EXPECT_EQ(WEXITSTATUS(raw), 38);
  EXPECT_EQ(folder.read("errors.txt"), "kovral: output line cannot be written (38), unit 10, file caseC.plt\r\n");
  EXPECT_EQ(folder.read("caseC.plt").size(), kLimit);
}

// ---------------------------------------------------------------------------
// Reports that would hold NaN or infinities

// A node pressure of 1e38 overflows the momentum sums of the final averaging.
TEST(HonestResults, NonFiniteMeansStopBeforeTheEFile) {
  RunFolder folder;
  std::vector<Node> nodes = kNodes;
  nodes[0].p = 1.0e38f;
  folder.write("caseB.plt", bfile(false, {}, nodes));
  const auto run = folder.run(bfile_answers(0, "caseB.plt", 2, 0));
  EXPECT_EQ(run.status, 1) << run.out;
  const auto lines = run.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " MITTELWERTE UNGUELTIG");
  EXPECT_EQ(lines.back(), kovral_test::kWait);
  EXPECT_TRUE(folder.has("caseD.dat"));
  EXPECT_FALSE(folder.has("caseE.dat"));
  EXPECT_TRUE(run.err.empty()) << run.err;
}

// A fold: two triangles side by side that face opposite ways, each with its
// flow along its own area vector. Their mass flows add up while their area
// vectors nearly cancel, so the static pressure that carries the momentum
// through the summed area is far below zero.
std::string folded_bfile() {
  auto node = [](float x, float y, float z, float u) { return Node{x, y, z, u, 0, 0, 1.0e5f, 300}; };
  const std::vector<Node> nodes = {node(0, 0, 0, 100),      node(0, 1, 0, 100),      node(0, 0, 1, 100),
                                   node(0.01f, 0, 0, -100), node(0.01f, 0, 1, -100), node(0.01f, 1.01f, 0, -100)};
  return kovral_test::triangle_bfile(nodes, {{1, 2, 3}, {4, 5, 6}}, false);
}

// An entropy reference far above the entropy of the flow: the reversible
// static pressure underflows to zero, and CHI would be infinite.
std::string huge_entropy_reference_bfile() {
  GasFields gas;
  gas.REF[3] = "3.4000000E+38";
  return bfile(false, gas);
}

// A large triangle with its flow along its area vector and a small one, beside
// it, facing the other way against a faster flow: its mass flow counts
// negative, and its kinetic energy flux outweighs the large triangle's, so
// the reversible kinetic energy of the surface is below zero while the
// mass flow and the mixed-out state stay positive.
std::string negative_kinetic_energy_bfile() {
  auto node = [](float x, float y, float z, float u) { return Node{x, y, z, u, 0, 0, 1.0e5f, 300}; };
  const std::vector<Node> nodes = {node(0, 0, 0, 100),     node(0, 2, 0, 100),     node(0, 0, 5, 100),
                                   node(0.01f, 0, 0, 300), node(0.01f, 0, 1, 300), node(0.01f, 1, 0, 300)};
  return kovral_test::triangle_bfile(nodes, {{1, 2, 3}, {4, 5, 6}}, false);
}

// The run stops after the wait, with no E file and nothing on standard error.
void expect_means_invalid(const kovral_test::RunResult& run, const RunFolder& folder, const std::string& name) {
  EXPECT_EQ(run.status, 1) << name << run.out;
  const auto lines = run.lines();
  ASSERT_GE(lines.size(), 3u) << name;
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 3), " HS") << name;
  EXPECT_EQ(lines[lines.size() - 2], " MITTELWERTE UNGUELTIG") << name;
  EXPECT_EQ(lines.back(), kovral_test::kWait) << name;
  EXPECT_FALSE(folder.has("caseE.dat")) << name;
  EXPECT_TRUE(run.err.empty()) << name << run.err;
}

// A mixed-out or reversible state without physical meaning is no result, on
// a run from the B file and on one from the D file it wrote.
TEST(HonestResults, StateWithoutPhysicalMeaningStopsBeforeTheEFile) {
  const struct {
    const char* name;
    std::string bfile;
  } cases[] = {{"NegativeMixedOutPressure", folded_bfile()},
               {"ZeroReversiblePressure", huge_entropy_reference_bfile()},
               {"NegativeReversibleKineticEnergy", negative_kinetic_energy_bfile()}};
  for (const auto& c : cases) {
    RunFolder folder;
    folder.write("caseB.plt", c.bfile);
    expect_means_invalid(folder.run(bfile_answers(0, "caseB.plt", 2, 0)), folder, c.name);
    ASSERT_TRUE(folder.has("caseD.dat")) << c.name;
    const std::string dfile = folder.read("caseD.dat");
    expect_means_invalid(folder.run("1\n0\ncaseD.dat\n\n"), folder, std::string(c.name) + " from the D file");
    EXPECT_EQ(folder.read("caseD.dat"), dfile) << c.name;
    EXPECT_EQ(folder.read("caseB.plt"), c.bfile) << c.name;
  }
}

// A uniform flow: the mixed-out and the reversible state coincide, CHI and
// ZETA are undefined and written as such, and the run succeeds.
TEST(HonestResults, UniformFlowReportsUndefinedCoefficients) {
  auto node = [](float y, float z) { return Node{0, y, z, 100, 5, 3, 1.0e5f, 300}; };
  RunFolder folder;
  folder.write("caseB.plt", bfile(false, {}, {node(0, 0), node(1, 0), node(0, 1), node(1, 1)}));
  for (const std::string& answers : {bfile_answers(0, "caseB.plt", 2, 0), std::string("1\n0\ncaseD.dat\n\n")}) {
    const auto run = folder.run(answers);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto e = kovral_test::crlf_lines(folder.read("caseE.dat"));
    ASSERT_EQ(e.size(), 26u);
    EXPECT_EQ(e[23].substr(32), "            NaN") << answers;
    EXPECT_NE(e[24].substr(32), "            NaN") << answers;
    EXPECT_EQ(e[25].substr(32), "            NaN") << answers;
  }
}

// The words of the non-finite values are no numbers in the B file's header.
TEST(HonestResults, NonFiniteWordsInTheHeaderAreMalformed) {
  for (const char* word : {"NaN", "Infinity", "-Infinity"}) {
    RunFolder folder;
    GasFields gas;
    gas.REF[2] = word;
    folder.write("caseB.plt", bfile(false, gas));
    const auto run = folder.run(bfile_answers(0, "caseB.plt", 2, 0));
    EXPECT_EQ(run.status, 64) << word;
    EXPECT_EQ(run.err, "kovral: input conversion error (64), unit 8, file caseB.plt\r\n  line 8, columns 69-83: \"" +
                           std::string(word) + "\"\r\n")
        << word;
    EXPECT_FALSE(folder.has("caseD.dat")) << word;
  }
}

// A subnormal header value is echoed with its own digits into every report.
TEST(HonestResults, SubnormalHeaderValueIsEchoedExactly) {
  RunFolder folder;
  GasFields gas;
  gas.CPPOL[3] = "1.0E-40";
  folder.write("caseB.plt", bfile(true, gas));
  const auto run = folder.run(bfile_answers(0, "caseB.plt", 2, 1));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string echo = "  1.0045000E+03  0.0000000E+00  0.0000000E+00  9.9999461E-41  0.0000000E+00";
  EXPECT_EQ(kovral_test::crlf_lines(folder.read("caseD.dat"))[7].substr(32), echo);
  EXPECT_EQ(kovral_test::crlf_lines(folder.read("caseE.dat"))[7].substr(32), echo);
  EXPECT_EQ(kovral_test::crlf_lines(folder.read("caseC.plt"))[6],
            "TEXT X=5 Y=84 H=1 T = \"CPPOL        = " + echo + "\"");
}

}  // namespace
