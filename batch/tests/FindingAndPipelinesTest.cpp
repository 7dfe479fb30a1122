// How the batch program finds its work (the model from the environment,
// several folders, the messages when something is missing) and how it
// behaves in a pipeline (LF line ends, a reader that stops early).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "batch/tests/BatchShell.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::Quoted;
using test_support::ReadFile;
using test_support::Shell;
using test_support::TemporaryFolder;
using test_support::WriteFile;

// Runs the program through shell lines and checks where it finds its model and folders, and how it
// behaves as one stage of a pipeline. Shell replaces the word BATCH with the program and returns
// the status and both streams; the tests compare these and the result files with one known record
// and its result. The model holds one value everywhere, so a result shows which model was read.
// Steps within a test share their folders, and later ones build on files that earlier ones wrote
// or removed.
const std::string kBl = "A100 51 32 19.85593 19 36  3.24319\n";
// The result in frame 3 with a model of 3448200: 3448200 / 100000 = 34.482.
const std::string kBln = "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n";

TEST(FindingTheWork, TheEnvironmentNamesTheModelAndTheNoticesNameIt) {
  TemporaryFolder models, job;
  test_support::WriteConstantModel(models / "geoida.bin", 3448200);
  WriteFile(job / "bl", kBl);
  // The assignment stands before the command, so it reaches this one run only. The job folder has
  // no model yet, which leaves the variable as the only source.
  Outcome run =
      Shell("ORTAVA_MODEL=" + Quoted(models / "geoida.bin") + " BATCH --frame 3 " + Quoted(job.path()));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadFile(job / "bln"), kBln);
  EXPECT_EQ(test_support::Lines(run.out)[0], "model: " + (models / "geoida.bin").string());

  // --model outranks the environment; an empty variable is no model.
  Outcome given = Shell("ORTAVA_MODEL=/brak.bin BATCH --frame 3 --model " + Quoted(models / "geoida.bin") +
                        " " + Quoted(job.path()));
  EXPECT_EQ(given.status, 0) << given.out;
  // A variable that names a missing file ends the run with status 3, and the message names the
  // variable as the place searched.
  Outcome missing = Shell("ORTAVA_MODEL=/brak.bin BATCH --frame 3 " + Quoted(job.path()));
  EXPECT_EQ(missing.status, 3);
  EXPECT_TRUE(
      missing.out.starts_with("*** Brak pliku modelu: /brak.bin\n  szukano: ORTAVA_MODEL=/brak.bin\n"
                              "  wskazówka: zmienna środowiska ORTAVA_MODEL wskazuje plik, którego nie "
                              "ma"))
      << missing.out;

  // Only the place searched matters here: the job folder, as if the variable were not set.
  Outcome empty = Shell("ORTAVA_MODEL= BATCH --frame 3 " + Quoted(job.path()));
  EXPECT_NE(empty.out.find("  szukano: " + (job / "tellumap_2008Z.bin").string()), std::string::npos);
  // The environment's model outranks one in the folder, and says so.
  test_support::WriteConstantModel(job / "tellumap_2008Z.bin", 3000000);
  Outcome outranked =
      Shell("ORTAVA_MODEL=" + Quoted(models / "geoida.bin") + " BATCH --frame 3 " + Quoted(job.path()));
  EXPECT_EQ(outranked.status, 0) << outranked.out;
  // The folder's own model would give 3000000 / 100000 = 30.000, so 34.482 proves that the
  // environment's model was used.
  EXPECT_EQ(ReadFile(job / "bln"), kBln);
  EXPECT_EQ(test_support::Lines(outranked.out)[1],
            "  uwaga: model z ORTAVA_MODEL ma pierwszeństwo przed modelem w folderze (" +
                (job / "tellumap_2008Z.bin").string() + ")");
}

TEST(FindingTheWork, SeveralFoldersRunInTurnWithTheWorstStatus) {
  TemporaryFolder clean, missed, empty;
  // All three folders get a model, so `empty` lacks nothing but data.
  for (TemporaryFolder* folder : {&clean, &missed, &empty})
    test_support::WriteConstantModel(*folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(clean / "bl", kBl);
  // The second record breaks off after two fields, which makes it faulty and gives this folder
  // status 5.
  WriteFile(missed / "bl", kBl + "A1 51\n");
  const std::string both = " " + Quoted(clean.path()) + " " + Quoted(missed.path());
  Outcome run = Shell("BATCH --frame 3" + both);
  EXPECT_EQ(run.status, 5) << run.out;
  EXPECT_EQ(ReadFile(clean / "bln"), kBln);
  // The result file holds one byte for each Polish letter, unlike the UTF-8 messages. The literal
  // is split after \xEA because the following `d` is a hex digit and would be taken into the
  // escape.
  EXPECT_EQ(ReadFile(missed / "bln"), kBln +
                                          "*** B\xB3\xEA"
                                          "dny rekord: A1 51\r\n");
  EXPECT_NE(run.out.find(clean.path().string() + ": zadanie 1 (bl -> bln): 1 wiersz: 1 obliczony"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find(missed.path().string() + ": zadanie 1 (bl -> bln): 2 wiersze: 1 obliczony, 1 błędny"),
      std::string::npos)
      << run.out;
  // The folders' first mentions must come in the order of the command line.
  EXPECT_LT(run.out.find(clean.path().string()), run.out.find(missed.path().string()));

  EXPECT_EQ(Shell("BATCH --frame 3" + both + " " + Quoted(empty.path())).status, 4);  // no data outranks 5
  fs::remove(missed / "tellumap_2008Z.bin");
  // The worst status is not the highest number: 3 outranks 4, and 4 outranks 5. The model is gone
  // from `missed` only, so `empty` still gives 4 and is named first here.
  EXPECT_EQ(Shell("BATCH --frame 3 " + Quoted(empty.path()) + both).status, 3);  // no model outranks 4
}

TEST(Pipelines, LfLineEndsInEveryMode) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  // One input line ends in LF and the other in CR LF, so the output's line ends can come only from
  // the option, and the input's CR must not show up in the faulty record.
  WriteFile(folder / "bl", kBl + "A1 51\r\n");
  const std::string lf =
      "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \n"
      "*** B\xB3\xEA"
      "dny rekord: A1 51\n";
  EXPECT_EQ(Shell("BATCH --frame 3 --lf " + Quoted(folder.path())).status, 5);
  EXPECT_EQ(ReadFile(folder / "bln"), lf);
  // The runs below name no folder, so the model has to be given.
  const std::string model = " --model " + Quoted(folder / "tellumap_2008Z.bin");
  Outcome stream =
      Shell("BATCH --frame 3 --lf --task 1 --input " + Quoted(folder / "bl") + " --output -" + model);
  // An exact match also means that no notice is mixed into the results on standard output.
  EXPECT_EQ(stream.out, lf);
  Outcome point = Shell("BATCH --frame 3 --lf --task 1 --point 'A100 51 32 19.85593 19 36 3.24319'" + model);
  // The single point gives the first line of `lf`, up to and including its LF.
  EXPECT_EQ(point.out, lf.substr(0, lf.find('\n') + 1));
  EXPECT_EQ(Shell("BATCH --frame 3 --task 1 --input " + Quoted(folder / "bl") + " --output -" + model).out,
            kBln +
                "*** B\xB3\xEA"
                "dny rekord: A1 51\r\n")
      << "CR LF stays the default";
}

// A reader that has read enough closes the pipe: the run ends as a filter
// killed by SIGPIPE does, without a word, and leaves its further outputs.
TEST(Pipelines, AReaderThatStopsEarlyEndsTheRunQuietly) {
  TemporaryFolder folder;
  test_support::WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  std::string bl;
  // 200000 result lines are far more than a pipe can buffer, so the program is still writing when
  // `head` leaves.
  for (int i = 0; i < 200000; ++i) bl += "P" + std::to_string(i) + " 51 32 19.85593 19 36 3.24319\n";
  WriteFile(folder / "bl", bl);
  WriteFile(folder / "old.csv", "old\r\n");
  // A pipeline's status is that of `head`, so the inner braces save the program's own status and
  // messages to files.
  Outcome run =
      Shell("{ BATCH --frame 3 --task 1 --model " + Quoted(folder / "tellumap_2008Z.bin") + " --input " +
            Quoted(folder / "bl") + " --output - --csv " + Quoted(folder / "old.csv") + " 2>" +
            Quoted(folder / "err") + "; echo $? >" + Quoted(folder / "status") + "; } | head -1");
  EXPECT_EQ(run.out, "              P0 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n");
  // 128 plus 13, the number of SIGPIPE, as a shell reports a process killed by that signal.
  EXPECT_EQ(ReadFile(folder / "status"), "141\n");
  // The two usual notices and no error message after them.
  EXPECT_EQ(ReadFile(folder / "err"),
            "model: " + (folder / "tellumap_2008Z.bin").string() + "\n" + (folder / "bl").string() + "->-\n");
  // The CSV was asked for, but the old one stays because the run ended early.
  EXPECT_EQ(ReadFile(folder / "old.csv"), "old\r\n");

  // Any other failure of standard output is told, as before.
  Outcome full = Shell("BATCH --frame 1 --task 1 --model " + Quoted(folder / "tellumap_2008Z.bin") +
                       " --input " + Quoted(folder / "bl") + " --output - >/dev/full");
  // Writes to /dev/full fail for lack of space, with the reader still there, so this is an
  // ordinary fault with status 1 and a message.
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("*** Błąd zapisu pliku: - (brak miejsca na dysku)"), std::string::npos) << full.err;
}

}  // namespace
}  // namespace ortava
