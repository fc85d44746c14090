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
  private var loaded_Value : String = ""
  var rank : Int = 0
  private var loaded_rank : Int = 0

  init () {
    name = ""
    Value = ""
    loaded_Value = Value
    rank = 0
    loaded_rank = rank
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
    self.loaded_Value = self.Value
    self.loaded_rank = self.rank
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
    self.loaded_Value = self.Value
    self.loaded_rank = self.rank
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["name"]
      var values = ["'\(name.replacingOccurrences(of: "'", with: "''"))'"]
      if Value != loaded_Value {
        names.append("Value")
        values.append("'\(Value.replacingOccurrences(of: "'", with: "''"))'")
      }
      if rank != loaded_rank {
        names.append("rank")
        values.append("\(rank)")
      }
      let dbCommand = "insert into settings(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if Value != loaded_Value {
        sets.append("Value = '\(Value.replacingOccurrences(of: "'", with: "''"))'")
      }
      if rank != loaded_rank {
        sets.append("rank = \(rank)")
      }
      if !sets.isEmpty {
        let dbCommand = "update settings set \(sets.joined(separator: ", ")) where name = '\(name.replacingOccurrences(of: "'", with: "''"))';"
        updateDatabase(dbCommand)
      }
    }
    loaded_Value = Value
    loaded_rank = rank
  }
}