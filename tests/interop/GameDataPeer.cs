// The reference runtime's side of the save-file interop tests: writes a GameData with its
// binary formatter and reads one back, so our reader and writer can be checked against it.
//
//   mono gamedata_peer.exe write OUT.dat FIELDS.txt   the record in FIELDS, serialised to OUT
//   mono gamedata_peer.exe read IN.dat FIELDS.txt     the record in IN, described in FIELDS
//   mono gamedata_peer.exe fixtures DIR             the committed fixture files
//
// FIELDS is UTF-8 text, one "name=value" a line: isPromoCodeApplied, isRated (True/False),
// miniMoregamesVersion, miniMoregames (null or list), then one "item=" line per string.
// On write, "shared=True" makes equal items one string object (the formatter then refers
// back to it) and "style=TypesWhenNeeded" leaves the member types out where it may.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class GameData {
    public bool isPromoCodeApplied;
    public bool isRated;
    public List<string> miniMoregames;
    public int miniMoregamesVersion;
}

// Not a GameData: the same members under another class name.
[Serializable]
public class PlayerData {
    public bool isPromoCodeApplied;
    public bool isRated;
    public List<string> miniMoregames;
    public int miniMoregamesVersion;
}

namespace Other {
// A class called GameData, but another one: its members have other types.
[Serializable]
public class GameData {
    public int isPromoCodeApplied;
    public string isRated;
    public string[] miniMoregames;
    public long miniMoregamesVersion;
}
}

// Files written by another program name their own library; the record is ours whatever it says.
sealed class AnyLibrary : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName == "GameData") return typeof(GameData);
        return Type.GetType(typeName + ", " + assemblyName);
    }
}

static class Peer {
    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false, true);

    static GameData Parse(string path, out bool shared, out FormatterTypeStyle style) {
        var g = new GameData();
        shared = false;
        style = FormatterTypeStyle.TypesAlways;
        foreach (string line in File.ReadAllLines(path, Utf8)) {
            int eq = line.IndexOf('=');
            if (eq < 0) continue;
            string k = line.Substring(0, eq), v = line.Substring(eq + 1);
            switch (k) {
                case "isPromoCodeApplied": g.isPromoCodeApplied = bool.Parse(v); break;
                case "isRated": g.isRated = bool.Parse(v); break;
                case "miniMoregamesVersion": g.miniMoregamesVersion = int.Parse(v); break;
                case "miniMoregames": g.miniMoregames = v == "null" ? null : new List<string>(); break;
                case "item": g.miniMoregames.Add(v); break;
                case "shared": shared = bool.Parse(v); break;
                case "style": style = (FormatterTypeStyle)Enum.Parse(typeof(FormatterTypeStyle), v); break;
                default: throw new ArgumentException("unknown line: " + line);
            }
        }
        if (shared && g.miniMoregames != null) {
            for (int i = 0; i < g.miniMoregames.Count; ++i) g.miniMoregames[i] = string.Intern(g.miniMoregames[i]);
        }
        return g;
    }

    static void Describe(GameData g, string path) {
        var sb = new StringBuilder();
        sb.Append("isPromoCodeApplied=").Append(g.isPromoCodeApplied).Append('\n');
        sb.Append("isRated=").Append(g.isRated).Append('\n');
        sb.Append("miniMoregamesVersion=").Append(g.miniMoregamesVersion).Append('\n');
        sb.Append("miniMoregames=").Append(g.miniMoregames == null ? "null" : "list").Append('\n');
        if (g.miniMoregames != null) {
            foreach (string s in g.miniMoregames) sb.Append("item=").Append(s).Append('\n');
        }
        File.WriteAllText(path, sb.ToString(), Utf8);
    }

    static void Write(string path, object o, FormatterTypeStyle style) {
        var f = new BinaryFormatter();
        f.TypeFormat = style;
        using (var s = File.Create(path)) f.Serialize(s, o);
    }

    static void Fixtures(string dir) {
        var basic = new GameData { isRated = true, miniMoregamesVersion = 7,
                                   miniMoregames = new List<string> { "com.tamvore.runner", "com.tamvore.puzzle" } };
        Write(Path.Combine(dir, "gamedata_mono_basic.dat"), basic, FormatterTypeStyle.TypesAlways);
        Write(Path.Combine(dir, "gamedata_mono_fresh.dat"), new GameData(), FormatterTypeStyle.TypesAlways);
        Write(Path.Combine(dir, "gamedata_mono_empty_list.dat"),
              new GameData { isPromoCodeApplied = true, miniMoregamesVersion = -3, miniMoregames = new List<string>() },
              FormatterTypeStyle.TypesAlways);
        // The same string twice (and a null item) inside one list: a reference back and a null run.
        string twice = "com.tamvore.twice";
        var shared = new GameData { miniMoregamesVersion = 2147483647,
                                    miniMoregames = new List<string> { twice, "Ünïcødé ✓", twice, null, null, "z" } };
        Write(Path.Combine(dir, "gamedata_mono_shared.dat"), shared, FormatterTypeStyle.TypesAlways);
        Write(Path.Combine(dir, "gamedata_mono_types_when_needed.dat"), basic, FormatterTypeStyle.TypesWhenNeeded);
        // Two records in one array: the second names its class by the first one's id.
        Write(Path.Combine(dir, "gamedata_mono_array_of_two.dat"), new GameData[] { basic, shared },
              FormatterTypeStyle.TypesAlways);
        Write(Path.Combine(dir, "gamedata_mono_other_class.dat"),
              new PlayerData { isRated = true, miniMoregames = new List<string> { "x" } }, FormatterTypeStyle.TypesAlways);
        Write(Path.Combine(dir, "gamedata_mono_other_types.dat"),
              new Other.GameData { isPromoCodeApplied = 1, isRated = "yes", miniMoregames = new[] { "x" } },
              FormatterTypeStyle.TypesAlways);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 3 && args[0] == "write") {
                bool shared;
                FormatterTypeStyle style;
                GameData g = Parse(args[2], out shared, out style);
                Write(args[1], g, style);
            } else if (args.Length == 3 && args[0] == "read") {
                var f = new BinaryFormatter();
                f.Binder = new AnyLibrary();
                object o;
                using (var s = File.OpenRead(args[1])) o = f.Deserialize(s);
                var g = o as GameData;
                if (g == null) throw new InvalidDataException("not a GameData: " + o.GetType());
                Describe(g, args[2]);
            } else if (args.Length == 2 && args[0] == "fixtures") {
                Fixtures(args[1]);
            } else {
                Console.Error.WriteLine("usage: gamedata_peer.exe write OUT FIELDS | read IN FIELDS | fixtures DIR");
                return 2;
            }
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine("gamedata_peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
