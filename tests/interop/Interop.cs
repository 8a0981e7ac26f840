// The .NET side of the save-format interop tests.
//   write DIR       serializes every case with BinaryFormatter: DIR/<case>.bin and DIR/<case>.json
//   seeds DIR       writes graphs of an extra class for the fuzzer's seed corpus
//   dump FILE...    deserializes each file and prints one JSON line per file
// The JSON is the one kelvo-save prints: {"class": ..., "members": {...}}, lists as arrays of their
// valid entries, null as null. Case files add "exact" (our writer must give the same bytes) and
// "writable" (the values can go through our writer, that is they hold no null).
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// Not a game record: real .NET output for the reader paths the records do not take (every
// primitive type, arrays, nested and shared objects, a cycle, a boxed value). Fuzz seeds.
[Serializable]
public class Extra {
  public double d = 2.5;
  public float f = 0.35f;
  public long l = -2;
  public ulong ul = ulong.MaxValue;
  public uint ui = 7;
  public short sh = -3;
  public ushort us = 3;
  public byte b = 200;
  public sbyte sb = -100;
  public char c = '\u00e9';
  public decimal m = 12.50m;
  public DateTime t = new DateTime(2024, 5, 1, 12, 0, 0, DateTimeKind.Utc);
  public TimeSpan span = TimeSpan.FromMinutes(90);
  public int[] ints = { 1, 2, 3 };
  public string[] names = { "a", null, "b" };
  public List<double> doubles = new List<double> { 1.5, 2.5 };
  public object boxed = 42;
  public Extra next;
  public Extra shared;
  public int[,] grid = new int[2, 2];
}

static class Interop {
  // A fresh instance: string literals are interned, and BinaryFormatter writes a shared instance
  // only once. The game's strings come from parsing, so they are distinct.
  static string S(string s) { return new string(s.ToCharArray()); }

  static List<int> Ints(params int[] values) {
    var list = new List<int>();
    foreach (var v in values) list.Add(v);
    return list;
  }
  static List<int> Ints(int count, Func<int, int> f) {
    var list = new List<int>();
    for (int i = 0; i < count; i++) list.Add(f(i));
    return list;
  }
  static List<bool> Bools(int count, Func<int, bool> f) {
    var list = new List<bool>();
    for (int i = 0; i < count; i++) list.Add(f(i));
    return list;
  }
  static List<string> Strings(params string[] values) {
    var list = new List<string>();
    foreach (var v in values) list.Add(v);
    return list;
  }
  static List<string> Lines(int count) {
    var list = new List<string>();
    for (int i = 0; i < count; i++) list.Add("level_start|" + i + "|2024-05-0" + (i % 9 + 1));
    return list;
  }

  class Case {
    public string name;
    public object value;
    public bool exact = true;
    public bool writable = true;
  }

  static List<Case> Cases() {
    var cases = new List<Case>();
    Action<string, object> exact = (n, v) => cases.Add(new Case { name = n, value = v });
    Action<string, object> values = (n, v) => cases.Add(new Case { name = n, value = v, exact = false });
    Action<string, object> readOnly = (n, v) =>
        cases.Add(new Case { name = n, value = v, exact = false, writable = false });

    exact("scores_basic", new ScoresData { data = Ints(120, 340, 0, 75, 990) });
    exact("scores_empty", new ScoresData { data = new List<int>() });
    exact("scores_200", new ScoresData { data = Ints(200, i => (i * 37) % 1500) });
    exact("scores_extremes", new ScoresData { data = Ints(int.MinValue, int.MaxValue, -1, 0) });
    var spare = new List<int>(100);
    spare.Add(1); spare.Add(2); spare.Add(3);
    values("scores_spare_capacity", new ScoresData { data = spare });
    values("scores_exact_capacity", new ScoresData { data = new List<int>(new int[] { 5, 6, 7 }) });
    readOnly("scores_null", new ScoresData { data = null });

    exact("tiles_210", new TileUnlockData { data = Bools(210, i => i < 50 || i % 3 == 0) });
    exact("tiles_300", new TileUnlockData { data = Bools(300, i => i % 2 == 1) });
    exact("tiles_empty", new TileUnlockData { data = new List<bool>() });

    exact("save_3", new Save { stars = Ints(3, 1, 0), time = Ints(40, 0, 0), undo = Ints(0, 0, 0),
                               hint = Ints(0, 0, 0), shuffle = Ints(0, 0, 0) });
    exact("save_empty", new Save { stars = new List<int>(), time = new List<int>(),
                                   undo = new List<int>(), hint = new List<int>(),
                                   shuffle = new List<int>() });
    var shared = Ints(2, 3);
    values("save_shared_list", new Save { stars = shared, time = shared, undo = Ints(1, 1),
                                          hint = Ints(0, 0), shuffle = Ints(0, 1) });

    exact("cloud2_basic", new CloudData2 { levelCompleted = 12, coins = 480,
                                           unlockedIcons = Bools(210, i => i < 50 || i > 180),
                                           scores = Ints(200, i => i < 12 ? 1000 + i : 0) });
    exact("cloud2_empty", new CloudData2 { levelCompleted = 0, coins = 500,
                                           unlockedIcons = new List<bool>(),
                                           scores = new List<int>() });
    var icons = new List<bool>(400);
    for (int i = 0; i < 210; i++) icons.Add(i < 107);
    values("cloud2_spare_capacity", new CloudData2 { levelCompleted = 3, coins = -20,
                                                     unlockedIcons = icons,
                                                     scores = new List<int>(new int[] { 1, 2, 3 }) });

    exact("cloud_basic", new CloudData { levelCompleted = 7, iconsUnlocked = 50, totalScore = 9000,
                                         unlockedIcons = Bools(210, i => i < 50),
                                         scores = Ints(40, i => i < 7 ? 1200 : 0) });
    exact("cloud_empty", new CloudData { iconsUnlocked = 50, unlockedIcons = new List<bool>(),
                                         scores = new List<int>() });

    exact("uad_empty", new UserApiData());
    exact("uad_full", new UserApiData {
      id = 4242, referred = true, referredTo = 3, referredBy = 17, password = S("Ab3dE5gH7jK9"),
      token = S("eyJhbGciOiJIUzI1NiJ9.eyJpZCI6NDI0Mn0.c2lnbmF0dXJl"), refreshToken = S("r-0123456789"),
      analyticsData = Lines(5), savinAnalyticsData = Lines(3) });
    exact("uad_shared_empty", new UserApiData { id = 9, password = "", token = S("tok"),
                                                refreshToken = "",
                                                analyticsData = Strings("", S("x"), "") });
    exact("uad_equal_strings", new UserApiData { token = S("same"), refreshToken = S("same"),
                                                 analyticsData = Strings(S("same"), S("same")) });
    exact("uad_unicode", new UserApiData {
      password = S("p\u00e4ss\u00e9"), token = S("\ud83d\ude00 \u65e5\u672c"),
      refreshToken = S(new string('x', 130)),
      analyticsData = Strings(S("tap|\ud83c\udf4e"), S(new string('y', 20000))) });
    exact("uad_300_lines", new UserApiData { id = 1, analyticsData = Lines(300),
                                             savinAnalyticsData = Lines(256) });
    var roomy = new List<string>(600);
    roomy.Add(S("only"));
    values("uad_spare_capacity", new UserApiData { analyticsData = roomy });
    var sameInstance = S("shared-token");
    values("uad_shared_instance", new UserApiData { token = sameInstance, refreshToken = sameInstance,
                                                   analyticsData = Strings(sameInstance) });
    readOnly("uad_nulls", new UserApiData { password = null, token = null, refreshToken = S("r"),
                                           analyticsData = Strings(S("a"), null, S("b"), null, null, S("c")),
                                           savinAnalyticsData = null });
    var nullRun = new List<string>();
    for (int i = 0; i < 300; i++) nullRun.Add(null);
    nullRun.Add(S("end"));
    readOnly("uad_null_run", new UserApiData { analyticsData = nullRun });
    return cases;
  }

  static void Quote(StringBuilder sb, string s) {
    sb.Append('"');
    foreach (char c in s) {
      if (c == '"' || c == '\\') sb.Append('\\').Append(c);
      else if (c < 0x20 || c > 0x7e) sb.AppendFormat("\\u{0:x4}", (int)c);
      else sb.Append(c);
    }
    sb.Append('"');
  }

  static void Value(StringBuilder sb, object v) {
    if (v == null) sb.Append("null");
    else if (v is int) sb.Append(((int)v).ToString(System.Globalization.CultureInfo.InvariantCulture));
    else if (v is bool) sb.Append((bool)v ? "true" : "false");
    else if (v is string) Quote(sb, (string)v);
    else if (v is IList) {
      sb.Append('[');
      bool first = true;
      foreach (var e in (IList)v) {
        if (!first) sb.Append(',');
        first = false;
        Value(sb, e);
      }
      sb.Append(']');
    } else throw new Exception("no JSON form for " + v.GetType());
  }

  static void Record(StringBuilder sb, object record) {
    sb.Append("\"class\":");
    Quote(sb, record.GetType().Name);
    sb.Append(",\"members\":{");
    bool first = true;
    foreach (var f in record.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance)) {
      if (!first) sb.Append(',');
      first = false;
      Quote(sb, f.Name);
      sb.Append(':');
      Value(sb, f.GetValue(record));
    }
    sb.Append('}');
  }

  static int Main(string[] args) {
    if (args.Length >= 2 && args[0] == "write") {
      if (Directory.Exists(args[1])) Directory.Delete(args[1], true);
      Directory.CreateDirectory(args[1]);
      foreach (var c in Cases()) {
        using (var file = File.Create(Path.Combine(args[1], c.name + ".bin")))
          new BinaryFormatter().Serialize(file, c.value);
        var sb = new StringBuilder("{");
        Record(sb, c.value);
        sb.Append(",\"exact\":").Append(c.exact ? "true" : "false");
        sb.Append(",\"writable\":").Append(c.writable ? "true" : "false").Append("}\n");
        File.WriteAllText(Path.Combine(args[1], c.name + ".json"), sb.ToString());
      }
      return 0;
    }
    if (args.Length >= 2 && args[0] == "seeds") {
      Directory.CreateDirectory(args[1]);
      var child = new Extra { grid = null };
      var extra = new Extra { next = child, shared = child };
      var cycle = new Extra { grid = null, ints = null };
      cycle.next = cycle;
      var graphs = new Dictionary<string, object> { { "extra", extra }, { "extra_cycle", cycle } };
      foreach (var g in graphs)
        using (var file = File.Create(Path.Combine(args[1], g.Key + ".bin")))
          new BinaryFormatter().Serialize(file, g.Value);
      return 0;
    }
    if (args.Length >= 1 && args[0] == "dump") {
      for (int i = 1; i < args.Length; i++) {
        var sb = new StringBuilder("{\"file\":");
        Quote(sb, args[i]);
        try {
          using (var file = File.OpenRead(args[i])) {
            object record = new BinaryFormatter().Deserialize(file);
            sb.Append(',');
            Record(sb, record);
          }
        } catch (Exception e) {
          sb.Append(",\"error\":");
          Quote(sb, e.GetType().Name + ": " + e.Message);
        }
        sb.Append('}');
        Console.WriteLine(sb.ToString());
      }
      return 0;
    }
    Console.Error.WriteLine("usage: nrbf-interop.exe write DIR | seeds DIR | dump FILE...");
    return 2;
  }
}
