// The game's saved records as the original .NET code declared them. Compiled into an assembly
// named Assembly-CSharp so that BinaryFormatter names the library the way the game's files do.
using System;
using System.Collections.Generic;

[Serializable]
public class ScoresData {
  public List<int> data;
}

[Serializable]
public class TileUnlockData {
  public List<bool> data;
}

[Serializable]
public class Save {
  public List<int> stars;
  public List<int> time;
  public List<int> undo;
  public List<int> hint;
  public List<int> shuffle;
}

[Serializable]
public class CloudData2 {
  public int levelCompleted;
  public int coins;
  public List<bool> unlockedIcons;
  public List<int> scores;
}

[Serializable]
public class CloudData {
  public int levelCompleted;
  public int iconsUnlocked;
  public int totalScore;
  public List<bool> unlockedIcons;
  public List<int> scores;
}

[Serializable]
public class UserApiData {
  public int id;
  public bool referred;
  public int referredTo;
  public int referredBy;
  public string password = "";
  public string token = "";
  public string refreshToken = "";
  public List<string> analyticsData = new List<string>();
  public List<string> savinAnalyticsData = new List<string>();
}
