// The Mono peer: writes, dumps and times save files with .NET's binary formatter.
//   peer write FILE     reads the save JSON on stdin, writes FILE
//   peer write-interned FILE   the same, with every character name interned, as the game's
//                       name literals are: equal names become one shared string object
//   peer dump FILE      prints FILE's records as the save JSON
//   peer bench N FILE   prints "read_ns R write_ns W": mean time of one deserialization and one
//                       serialization of FILE over N runs
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Quillomb.Data;
using Quillomb.Data.Levels;
using Quillomb.Menu.Customization;
using Quillomb.Skills;

static class Peer
{
    static readonly string[] PhenotypeNames = {
        "eyes", "face1", "face2", "ears", "bellyThin", "bellyFat", "back", "neckThin", "tail",
        "legsFrontThin", "legsBackThin", "legsFrontThick", "legsBackThick"
    };

    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write") return Write(args[1], false);
            if (args.Length == 2 && args[0] == "write-interned") return Write(args[1], true);
            if (args.Length == 2 && args[0] == "dump") return Dump(args[1]);
            if (args.Length == 3 && args[0] == "bench") return Bench(int.Parse(args[1]), args[2]);
            Console.Error.WriteLine("usage: peer write FILE | write-interned FILE | dump FILE | bench N FILE");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }

    static int Write(string path, bool intern)
    {
        object json = new Json(Console.In.ReadToEnd()).ParseDocument();
        var list = new List<ISavable>();
        foreach (object record in AsList(json)) list.Add(ToRecord(AsObject(record)));
        if (intern)
            foreach (ISavable record in list)
            {
                var skills = record as SkillSaveData;
                if (skills == null || skills.characters == null) continue;
                foreach (var c in skills.characters)
                    if (c.name != null) c.name = string.Intern(c.name);
            }
        using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, list);
        return 0;
    }

    static int Dump(string path)
    {
        object root;
        using (var file = File.OpenRead(path)) root = new BinaryFormatter().Deserialize(file);
        var list = root as List<ISavable>;
        if (list == null) throw new InvalidDataException("the root is not a List<ISavable>");
        var output = new StringBuilder("[");
        for (int i = 0; i < list.Count; i++)
        {
            output.Append(i == 0 ? "\n" : ",\n");
            AppendRecord(output, list[i]);
        }
        output.Append("\n]\n");
        Console.Out.Write(output.ToString());
        return 0;
    }

    static int Bench(int runs, string path)
    {
        byte[] bytes = File.ReadAllBytes(path);
        var formatter = new BinaryFormatter();
        object graph = formatter.Deserialize(new MemoryStream(bytes));
        formatter.Serialize(new MemoryStream(), graph);
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < runs; i++) graph = formatter.Deserialize(new MemoryStream(bytes));
        double readNs = clock.Elapsed.TotalMilliseconds * 1e6 / runs;
        clock.Restart();
        for (int i = 0; i < runs; i++) formatter.Serialize(new MemoryStream(bytes.Length), graph);
        double writeNs = clock.Elapsed.TotalMilliseconds * 1e6 / runs;
        Console.Out.WriteLine(string.Format(CultureInfo.InvariantCulture, "read_ns {0:F0} write_ns {1:F0}",
                                            readNs, writeNs));
        return 0;
    }

    // JSON to records.

    static ISavable ToRecord(List<KeyValuePair<string, object>> json)
    {
        string type = AsString(Field(json, "type"));
        switch (type)
        {
            case "Quillomb.Data.UpgradeSaveData":
                return new UpgradeSaveData { currentUpgradeLevel = IntArray(Field(json, "currentUpgradeLevel")) };
            case "Quillomb.Data.CustomizationSaveData":
                return new CustomizationSaveData {
                    firstLaunch = AsBool(Field(json, "firstLaunch")),
                    showTutorial = AsBool(Field(json, "showTutorial")),
                    boughtMagic = BoolArray(Field(json, "boughtMagic")),
                    boughtSkins = BoolArray(Field(json, "boughtSkins")),
                    boughtSpots = BoolArray(Field(json, "boughtSpots")),
                    phenotype = ToPhenotype(Field(json, "phenotype")),
                    tuskCurrentIndex = AsInt(Field(json, "tuskCurrentIndex")),
                    skinCurrentIndex = AsInt(Field(json, "skinCurrentIndex")),
                    spotsCurrentIndex = AsInt(Field(json, "spotsCurrentIndex")),
                };
            case "Quillomb.Data.Levels.LevelSaveData":
                return new LevelSaveData { completedLevels = IntArray(Field(json, "completedLevels")) };
            case "Quillomb.Data.MoneySaveData":
                return new MoneySaveData { gold = AsInt(Field(json, "gold")), food = AsInt(Field(json, "food")) };
            case "Quillomb.Skills.SkillSaveData":
                object characters = Field(json, "characters");
                var record = new SkillSaveData();
                if (characters != null)
                {
                    record.characters = new List<SkillData.CharacterSkills>();
                    foreach (object c in AsList(characters)) record.characters.Add(ToCharacter(AsObject(c)));
                }
                return record;
        }
        throw new InvalidDataException("unknown record type " + type);
    }

    static CustomizationData.Phenotype ToPhenotype(object value)
    {
        if (value == null) return null;
        var json = AsObject(value);
        var p = new CustomizationData.Phenotype();
        var fields = typeof(CustomizationData.Phenotype);
        foreach (string name in PhenotypeNames) fields.GetField(name).SetValue(p, AsInt(Field(json, name)));
        return p;
    }

    static SkillData.CharacterSkills ToCharacter(List<KeyValuePair<string, object>> json)
    {
        object name = Field(json, "name");
        return new SkillData.CharacterSkills {
            name = name == null ? null : AsString(name),
            skillPointsAvailable = AsInt(Field(json, "skillPointsAvailable")),
            skillLifePoints = AsInt(Field(json, "skillLifePoints")),
            skillEnergyPoints = AsInt(Field(json, "skillEnergyPoints")),
            skillAttackPoints = AsInt(Field(json, "skillAttackPoints")),
            level = AsInt(Field(json, "level")),
            currentXp = AsInt(Field(json, "currentXp")),
            charType = EnumValue<SkillData.CharType>(Field(json, "charType")),
            gender = EnumValue<SkillData.Gender>(Field(json, "gender")),
        };
    }

    static T EnumValue<T>(object value)
    {
        string name = AsString(value);
        if (Array.IndexOf(Enum.GetNames(typeof(T)), name) < 0)
            throw new InvalidDataException("unknown " + typeof(T).Name + " " + name);
        return (T)Enum.Parse(typeof(T), name);
    }

    static object Field(List<KeyValuePair<string, object>> json, string name)
    {
        foreach (var pair in json)
            if (pair.Key == name) return pair.Value;
        throw new InvalidDataException("missing member " + name);
    }

    static List<KeyValuePair<string, object>> AsObject(object value)
    {
        var o = value as List<KeyValuePair<string, object>>;
        if (o == null) throw new InvalidDataException("expected an object");
        return o;
    }

    static List<object> AsList(object value)
    {
        var l = value as List<object>;
        if (l == null) throw new InvalidDataException("expected an array");
        return l;
    }

    static string AsString(object value)
    {
        var s = value as string;
        if (s == null) throw new InvalidDataException("expected a string");
        return s;
    }

    static bool AsBool(object value)
    {
        if (!(value is bool)) throw new InvalidDataException("expected a boolean");
        return (bool)value;
    }

    static int AsInt(object value)
    {
        if (!(value is long)) throw new InvalidDataException("expected an integer");
        return checked((int)(long)value);
    }

    static int[] IntArray(object value)
    {
        if (value == null) return null;
        var items = AsList(value);
        var result = new int[items.Count];
        for (int i = 0; i < items.Count; i++) result[i] = AsInt(items[i]);
        return result;
    }

    static bool[] BoolArray(object value)
    {
        if (value == null) return null;
        var items = AsList(value);
        var result = new bool[items.Count];
        for (int i = 0; i < items.Count; i++) result[i] = AsBool(items[i]);
        return result;
    }

    // Records to JSON.

    static void AppendRecord(StringBuilder o, ISavable record)
    {
        if (record == null) throw new InvalidDataException("a null record");
        o.Append("{\"type\": ");
        AppendString(o, record.GetType().FullName);
        var upgrade = record as UpgradeSaveData;
        var custom = record as CustomizationSaveData;
        var level = record as LevelSaveData;
        var money = record as MoneySaveData;
        var skill = record as SkillSaveData;
        if (upgrade != null)
        {
            o.Append(", \"currentUpgradeLevel\": "); AppendInts(o, upgrade.currentUpgradeLevel);
        }
        else if (custom != null)
        {
            o.Append(", \"firstLaunch\": ").Append(custom.firstLaunch ? "true" : "false");
            o.Append(", \"showTutorial\": ").Append(custom.showTutorial ? "true" : "false");
            o.Append(", \"boughtMagic\": "); AppendBools(o, custom.boughtMagic);
            o.Append(", \"boughtSkins\": "); AppendBools(o, custom.boughtSkins);
            o.Append(", \"boughtSpots\": "); AppendBools(o, custom.boughtSpots);
            o.Append(", \"phenotype\": ");
            if (custom.phenotype == null) o.Append("null");
            else
            {
                o.Append("{");
                for (int i = 0; i < PhenotypeNames.Length; i++)
                {
                    if (i > 0) o.Append(", ");
                    AppendString(o, PhenotypeNames[i]);
                    o.Append(": ").Append((int)typeof(CustomizationData.Phenotype).GetField(PhenotypeNames[i]).GetValue(custom.phenotype));
                }
                o.Append("}");
            }
            o.Append(", \"tuskCurrentIndex\": ").Append(custom.tuskCurrentIndex);
            o.Append(", \"skinCurrentIndex\": ").Append(custom.skinCurrentIndex);
            o.Append(", \"spotsCurrentIndex\": ").Append(custom.spotsCurrentIndex);
        }
        else if (level != null)
        {
            o.Append(", \"completedLevels\": "); AppendInts(o, level.completedLevels);
        }
        else if (money != null)
        {
            o.Append(", \"gold\": ").Append(money.gold).Append(", \"food\": ").Append(money.food);
        }
        else if (skill != null)
        {
            o.Append(", \"characters\": ");
            if (skill.characters == null) o.Append("null");
            else
            {
                o.Append("[");
                for (int i = 0; i < skill.characters.Count; i++)
                {
                    var c = skill.characters[i];
                    o.Append(i == 0 ? "\n  " : ",\n  ");
                    o.Append("{\"name\": ");
                    if (c.name == null) o.Append("null"); else AppendString(o, c.name);
                    o.Append(", \"skillPointsAvailable\": ").Append(c.skillPointsAvailable);
                    o.Append(", \"skillLifePoints\": ").Append(c.skillLifePoints);
                    o.Append(", \"skillEnergyPoints\": ").Append(c.skillEnergyPoints);
                    o.Append(", \"skillAttackPoints\": ").Append(c.skillAttackPoints);
                    o.Append(", \"level\": ").Append(c.level);
                    o.Append(", \"currentXp\": ").Append(c.currentXp);
                    o.Append(", \"charType\": "); AppendString(o, c.charType.ToString());
                    o.Append(", \"gender\": "); AppendString(o, c.gender.ToString());
                    o.Append("}");
                }
                o.Append("]");
            }
        }
        else throw new InvalidDataException("unknown record class " + record.GetType().FullName);
        o.Append("}");
    }

    static void AppendInts(StringBuilder o, int[] values)
    {
        if (values == null) { o.Append("null"); return; }
        o.Append("[");
        for (int i = 0; i < values.Length; i++) o.Append(i > 0 ? ", " : "").Append(values[i]);
        o.Append("]");
    }

    static void AppendBools(StringBuilder o, bool[] values)
    {
        if (values == null) { o.Append("null"); return; }
        o.Append("[");
        for (int i = 0; i < values.Length; i++) o.Append(i > 0 ? ", " : "").Append(values[i] ? "true" : "false");
        o.Append("]");
    }

    static void AppendString(StringBuilder o, string s)
    {
        o.Append('"');
        foreach (char c in s)
        {
            if (c == '"') o.Append("\\\"");
            else if (c == '\\') o.Append("\\\\");
            else if (c < 0x20) o.Append("\\u").Append(((int)c).ToString("x4"));
            else o.Append(c);
        }
        o.Append('"');
    }
}

// A small JSON parser: objects become ordered key/value lists, arrays List<object>, numbers long
// (integers) or double, plus string, bool and null.
class Json
{
    readonly string text;
    int pos;

    public Json(string text) { this.text = text; }

    public object ParseDocument()
    {
        object value = ParseValue(0);
        SkipSpace();
        if (pos != text.Length) throw Error("trailing characters");
        return value;
    }

    Exception Error(string what) { return new InvalidDataException("JSON at " + pos + ": " + what); }

    void SkipSpace()
    {
        while (pos < text.Length && char.IsWhiteSpace(text[pos])) pos++;
    }

    bool Take(string word)
    {
        if (string.CompareOrdinal(text, pos, word, 0, word.Length) != 0) return false;
        pos += word.Length;
        return true;
    }

    object ParseValue(int depth)
    {
        if (depth > 100) throw Error("nested too deeply");
        SkipSpace();
        if (pos >= text.Length) throw Error("unexpected end");
        char c = text[pos];
        if (c == '{')
        {
            pos++;
            var members = new List<KeyValuePair<string, object>>();
            SkipSpace();
            if (pos < text.Length && text[pos] == '}') { pos++; return members; }
            for (;;)
            {
                SkipSpace();
                string key = ParseString();
                SkipSpace();
                if (!Take(":")) throw Error("expected ':'");
                members.Add(new KeyValuePair<string, object>(key, ParseValue(depth + 1)));
                SkipSpace();
                if (Take(",")) continue;
                if (Take("}")) return members;
                throw Error("expected ',' or '}'");
            }
        }
        if (c == '[')
        {
            pos++;
            var items = new List<object>();
            SkipSpace();
            if (pos < text.Length && text[pos] == ']') { pos++; return items; }
            for (;;)
            {
                items.Add(ParseValue(depth + 1));
                SkipSpace();
                if (Take(",")) continue;
                if (Take("]")) return items;
                throw Error("expected ',' or ']'");
            }
        }
        if (c == '"') return ParseString();
        if (Take("true")) return true;
        if (Take("false")) return false;
        if (Take("null")) return null;
        int start = pos;
        if (pos < text.Length && text[pos] == '-') pos++;
        while (pos < text.Length && (char.IsDigit(text[pos]) || "+-.eE".IndexOf(text[pos]) >= 0)) pos++;
        string number = text.Substring(start, pos - start);
        long integer;
        if (long.TryParse(number, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out integer))
            return integer;
        double real;
        if (double.TryParse(number, NumberStyles.Float, CultureInfo.InvariantCulture, out real)) return real;
        throw Error("unexpected character");
    }

    string ParseString()
    {
        if (pos >= text.Length || text[pos] != '"') throw Error("expected a string");
        pos++;
        var s = new StringBuilder();
        while (pos < text.Length && text[pos] != '"')
        {
            char c = text[pos++];
            if (c != '\\') { s.Append(c); continue; }
            if (pos >= text.Length) break;
            char e = text[pos++];
            switch (e)
            {
                case '"': s.Append('"'); break;
                case '\\': s.Append('\\'); break;
                case '/': s.Append('/'); break;
                case 'b': s.Append('\b'); break;
                case 'f': s.Append('\f'); break;
                case 'n': s.Append('\n'); break;
                case 'r': s.Append('\r'); break;
                case 't': s.Append('\t'); break;
                case 'u':
                    if (pos + 4 > text.Length) throw Error("bad escape");
                    s.Append((char)int.Parse(text.Substring(pos, 4), NumberStyles.HexNumber, CultureInfo.InvariantCulture));
                    pos += 4;
                    break;
                default: throw Error("bad escape");
            }
        }
        if (pos >= text.Length) throw Error("unterminated string");
        pos++;
        return s.ToString();
    }
}
