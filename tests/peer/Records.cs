// The saved record classes, mirrored for the peer tests: compiled into an assembly named
// Assembly-CSharp so that the binary formatter writes the same library and class names as the
// game's own files carry.
using System;
using System.Collections.Generic;

namespace Quillomb.Data
{
    public interface ISavable
    {
        void Save();
        void Load();
        void LoadDefault();
    }

    [Serializable]
    public class UpgradeSaveData : ISavable
    {
        public int[] currentUpgradeLevel;

        public void Save() { }
        public void Load() { }
        public void LoadDefault() { }
    }

    [Serializable]
    public class CustomizationSaveData : ISavable
    {
        public bool firstLaunch;
        public bool showTutorial;
        public bool[] boughtMagic;
        public bool[] boughtSkins;
        public bool[] boughtSpots;
        public Quillomb.Menu.Customization.CustomizationData.Phenotype phenotype;
        public int tuskCurrentIndex;
        public int skinCurrentIndex;
        public int spotsCurrentIndex;

        public void Save() { }
        public void Load() { }
        public void LoadDefault() { }
    }

    [Serializable]
    public class MoneySaveData : ISavable
    {
        public int gold;
        public int food;

        public void Save() { }
        public void Load() { }
        public void LoadDefault() { }
    }
}

namespace Quillomb.Data.Levels
{
    [Serializable]
    public class LevelSaveData : Quillomb.Data.ISavable
    {
        public int[] completedLevels;

        public void Save() { }
        public void Load() { }
        public void LoadDefault() { }
    }
}

namespace Quillomb.Menu.Customization
{
    public class CustomizationData
    {
        [Serializable]
        public class Phenotype
        {
            public int eyes;
            public int face1;
            public int face2;
            public int ears;
            public int bellyThin;
            public int bellyFat;
            public int back;
            public int neckThin;
            public int tail;
            public int legsFrontThin;
            public int legsBackThin;
            public int legsFrontThick;
            public int legsBackThick;
        }
    }
}

namespace Quillomb.Skills
{
    public class SkillData
    {
        public enum Skill { Life = 0, Energy = 1, Attack = 2 }
        public enum CharType { Player = 0, Consort = 1, Baby = 2 }
        public enum Gender { Male = 0, Female = 1 }

        [Serializable]
        public class CharacterSkills
        {
            public event Action<int> LevelChanged;
            public event Action XpChanged;
            public event Action SkillPointsChanged;

            public string name;
            public int skillPointsAvailable;
            public int skillLifePoints;
            public int skillEnergyPoints;
            public int skillAttackPoints;
            public int level;
            public int currentXp;
            public CharType charType;
            public Gender gender;

            // Keeps the compiler from warning about events that the peer never raises.
            public bool HasSubscribers()
            {
                return LevelChanged != null || XpChanged != null || SkillPointsChanged != null;
            }
        }
    }

    [Serializable]
    public class SkillSaveData : Quillomb.Data.ISavable
    {
        public List<SkillData.CharacterSkills> characters;

        public void Save() { }
        public void Load() { }
        public void LoadDefault() { }
    }
}
