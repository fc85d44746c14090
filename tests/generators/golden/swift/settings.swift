//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// settings Table

class table_settings
{
  var name : String = ""
  private var rowFound : Bool = false
  var Value : String = ""
  var rank : Int = 0

  init () {
    name = ""
    Value = ""
    rank = 0
  }

  init (id : String) {
    self.name = id
    let dbCommand = "Select name, Value, rank From settings Where name = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.Value = ""
      self.rank = 0
    } else {
      self.Value = s[1]
      self.rank = s[2].asInteger()
    }
  }

  func setID (id : String) {
    self.name = id
    let dbCommand = "Select name, Value, rank From settings Where name = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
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
    if !rowFound {
      let dbCommand = "insert into settings(name, Value, rank) values ('\(name.replacingOccurrences(of: "'", with: "''"))', '\(Value.replacingOccurrences(of: "'", with: "''"))', \(rank));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update settings set Value = '\(Value.replacingOccurrences(of: "'", with: "''"))', rank = \(rank) where name = '\(name.replacingOccurrences(of: "'", with: "''"))';"
      updateDatabase(dbCommand)
    }
  }
}