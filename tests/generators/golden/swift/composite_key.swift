//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// composite_key Table

class table_composite_key
{
  var a : Int = -1
  private var rowFound : Bool = false
  var b : String = ""
  private var loaded_b : String = ""
  var c : Double = 0.0
  private var loaded_c : Double = 0.0

  init () {
    a = -1
    b = ""
    loaded_b = b
    c = 0.0
    loaded_c = c
  }

  init (id : Int, b : String) {
    self.a = id
    self.b = b
    let dbCommand = "Select a, b, CASE typeof(c) WHEN 'real' THEN printf('%!.17g', c) ELSE c END From composite_key Where a = \(id) and b = '\(b.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.c = 0.0
    } else {
      self.c = s[2].asDouble()
    }
    self.loaded_b = self.b
    self.loaded_c = self.c
  }

  func setID (id : Int, b : String) {
    self.a = id
    self.b = b
    let dbCommand = "Select a, b, CASE typeof(c) WHEN 'real' THEN printf('%!.17g', c) ELSE c END From composite_key Where a = \(id) and b = '\(b.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.c = 0.0
    } else {
      self.c = s[2].asDouble()
    }
    self.loaded_b = self.b
    self.loaded_c = self.c
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["a"]
      var values = ["\(a)"]
      names.append("b")
      values.append("'\(b.replacingOccurrences(of: "'", with: "''"))'")
      if c != loaded_c {
        names.append("c")
        values.append("\(c)")
      }
      let dbCommand = "insert into composite_key(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if b != loaded_b {
        sets.append("b = '\(b.replacingOccurrences(of: "'", with: "''"))'")
      }
      if c != loaded_c {
        sets.append("c = \(c)")
      }
      if !sets.isEmpty {
        let dbCommand = "update composite_key set \(sets.joined(separator: ", ")) where a = \(a) and b = '\(loaded_b.replacingOccurrences(of: "'", with: "''"))';"
        updateDatabase(dbCommand)
      }
    }
    loaded_b = b
    loaded_c = c
  }
}