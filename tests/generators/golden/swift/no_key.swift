//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// no_key Table

class table_no_key
{
  var rowid : Int = -1
  private var rowFound : Bool = false
  var x : String = ""
  private var loaded_x : String = ""
  var y : Int = 0
  private var loaded_y : Int = 0
  var z : Bool = false
  private var loaded_z : Bool = false

  init () {
    rowid = -1
    x = ""
    loaded_x = x
    y = 0
    loaded_y = y
    z = false
    loaded_z = z
  }

  init (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, x, y, z From no_key Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.x = ""
      self.y = 0
      self.z = false
    } else {
      self.x = s[1]
      self.y = s[2].asInteger()
      self.z = ["1", "true"].contains(s[3].lowercased())
    }
    self.loaded_x = self.x
    self.loaded_y = self.y
    self.loaded_z = self.z
  }

  func setID (id : Int) {
    self.rowid = id
    let dbCommand = "Select rowid, x, y, z From no_key Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.x = ""
      self.y = 0
      self.z = false
    } else {
      self.x = s[1]
      self.y = s[2].asInteger()
      self.z = ["1", "true"].contains(s[3].lowercased())
    }
    self.loaded_x = self.x
    self.loaded_y = self.y
    self.loaded_z = self.z
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      rowid = nextTableID(tableName: "no_key", IDName: "rowid")
      var names = ["rowid"]
      var values = ["\(rowid)"]
      if x != loaded_x {
        names.append("x")
        values.append("'\(x.replacingOccurrences(of: "'", with: "''"))'")
      }
      if y != loaded_y {
        names.append("y")
        values.append("\(y)")
      }
      if z != loaded_z {
        names.append("z")
        values.append("\(z)")
      }
      let dbCommand = "insert into no_key(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if x != loaded_x {
        sets.append("x = '\(x.replacingOccurrences(of: "'", with: "''"))'")
      }
      if y != loaded_y {
        sets.append("y = \(y)")
      }
      if z != loaded_z {
        sets.append("z = \(z)")
      }
      if !sets.isEmpty {
        let dbCommand = "update no_key set \(sets.joined(separator: ", ")) where rowid = \(rowid);"
        updateDatabase(dbCommand)
      }
    }
    loaded_x = x
    loaded_y = y
    loaded_z = z
  }
}