//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// long_name Table

class table_long_name
{
  var aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa : Int = -1
  private var rowFound : Bool = false
  var short_one : String = ""
  private var loaded_short_one : String = ""

  init () {
    aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = -1
    short_one = ""
    loaded_short_one = short_one
  }

  init (id : Int) {
    self.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = id
    let dbCommand = "Select \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\", short_one From long_name Where \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\" = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.short_one = ""
    } else {
      self.short_one = s[1]
    }
    self.loaded_short_one = self.short_one
  }

  func setID (id : Int) {
    self.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = id
    let dbCommand = "Select \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\", short_one From long_name Where \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\" = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.short_one = ""
    } else {
      self.short_one = s[1]
    }
    self.loaded_short_one = self.short_one
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = nextTableID(tableName: "long_name", IDName: "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb")
      var names = ["\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\""]
      var values = ["\(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)"]
      if short_one != loaded_short_one {
        names.append("short_one")
        values.append("'\(short_one.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into long_name(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if short_one != loaded_short_one {
        sets.append("short_one = '\(short_one.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update long_name set \(sets.joined(separator: ", ")) where \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaébbbbbbbbb\" = \(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa);"
        updateDatabase(dbCommand)
      }
    }
    loaded_short_one = short_one
  }
}