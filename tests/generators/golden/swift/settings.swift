//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// settings Table

class table_settings
{
  var name : Int = -1
  var Value : String = ""
  var rank : Int = 0

  init () {
    name = -1
    Value = ""
    rank = 0
  }

  init (id : Int) {
    self.name = id
    let dbCommand = "Select name, Value, rank From settings Where name = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.Value = ""
      self.rank = 0
    } else {
      self.Value = s[1]
      self.rank = s[2].asInteger()
    }
  }

  func setID (id : Int) {
    self.name = id
    let dbCommand = "Select name, Value, rank From settings Where name = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.Value = ""
      self.rank = 0
    } else {
      self.Value = s[1]
      self.rank = s[2].asInteger()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if name == -1 {
      name = nextTableID(tableName: "settings", IDName: "name")
      let dbCommand = "insert into settings(name, Value, rank) values (\(name), '\(Value.replacingOccurrences(of: "'", with: "''"))', \(rank));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update settings set Value = '\(Value.replacingOccurrences(of: "'", with: "''"))', rank = \(rank) where name = \(name);"
      updateDatabase(dbCommand)
    }
  }
}